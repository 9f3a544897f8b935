/*
 * Each call opens the INI file anew; saving changes one key and writes everything back, so the
 * other sections stay.
 */
#include "core/settings/last_leg.h"

#include "core/settings/ini_file.h"

namespace rpl {

std::string LoadLastDestination(const std::filesystem::path& file) {
    return IniFile(file).Read(kLastLegSection, kLastLegKey).value_or("");
}

void SaveLastDestination(const std::filesystem::path& file, std::string_view icao) {
    IniFile ini(file);
    ini.Write(kLastLegSection, kLastLegKey, icao);
    ini.Save();
}

}  // namespace rpl
