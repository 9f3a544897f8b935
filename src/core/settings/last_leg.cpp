/*
 * Keeps one value in the settings file, which is opened afresh for each load or save.
 */
#include "core/settings/last_leg.h"

#include "core/settings/ini_file.h"

namespace rpl {

std::string LoadLastDestination(const std::filesystem::path& file) {
    return IniFile(file).Read(kLastLegSection, kLastLegKey).value_or("");
}

void SaveLastDestination(const std::filesystem::path& file, std::string_view icao) {
    // The existing file is loaded first because Save writes back all the bytes held, other
    // sections included.
    IniFile ini(file);
    ini.Write(kLastLegSection, kLastLegKey, icao);
    ini.Save();
}

std::optional<std::string> KeepLastDestination(const std::filesystem::path& file,
                                               std::string_view icao) {
    // Covers the read as well as the save, since either can throw.
    try {
        SaveLastDestination(file, icao);
        return std::nullopt;
    } catch (const std::exception& e) {
        return "O último destino não foi guardado em " + file.filename().string() + ": " +
               e.what();
    }
}

}  // namespace rpl
