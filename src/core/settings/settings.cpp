/*
 * Turns the settings file's text into typed values and back. Each load or save opens its own
 * IniFile, so no state is shared between calls and a save rereads the file before changing its
 * keys. Integers pass through ParseInt, which reports failure as nothing: LoadSettings then keeps
 * a default, while StrToInt throws. ParseFuso adds the range check that FusoRefusal and StoredFuso
 * build on.
 */
#include "core/settings/settings.h"

#include <charconv>
#include <optional>

#include "core/error.h"
#include "core/settings/ini_file.h"

namespace rpl {
namespace {

constexpr const char* kSection = "Dados";
constexpr const char* kNumero = "Numero";
constexpr const char* kTexto = "Texto";
constexpr const char* kCondicao = "Condição";

// The whole text must be used up after leading blanks and a plus sign: " +3" gives 3, while "3 ",
// "0x10" and a number too large for int give nothing.
std::optional<int> ParseInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    text.remove_prefix(i);
    // from_chars takes a minus but no plus, so the plus comes off here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

int StrToInt(std::string_view text) {
    if (auto v = ParseInt(text)) return *v;
    throw Error("'" + std::string(text) + "' is not a valid integer value");
}

Settings LoadSettings(const std::filesystem::path& file, Settings defaults) {
    Settings s = std::move(defaults);
    const IniFile ini(file);
    if (auto v = ini.Read(kSection, kNumero))
        if (auto n = ParseInt(*v)) s.numero = *n;
    // Not checked here: a bad offset shows only when StoredFuso parses it.
    if (auto v = ini.Read(kSection, kTexto)) s.texto = *v;
    // Any nonzero integer reads as true, so 2 does too, though a save writes only 1 or 0.
    if (auto v = ini.Read(kSection, kCondicao))
        if (auto n = ParseInt(*v)) s.condicao = *n != 0;
    return s;
}

int ParseFuso(std::string_view text) {
    // Beyond a day's offsets the projection's arithmetic would overflow into blank times.
    const int fuso = StrToInt(text);
    // Both ends are allowed: 14 passes, 15 throws the same text as a non-number.
    if (fuso < kFusoLowest || fuso > kFusoHighest)
        throw Error("'" + std::string(text) + "' is not a valid integer value");
    return fuso;
}

std::optional<std::string> FusoRefusal(std::string_view text) {
    try {
        // Running the parser itself keeps this check from ever disagreeing with it.
        ParseFuso(text);
        return std::nullopt;
    } catch (const Error&) {
        return "Fuso inválido: '" + std::string(text) + "'. Digite um número inteiro de " +
               std::to_string(kFusoLowest) + " a " + std::to_string(kFusoHighest) +
               ": para GMT -3 digite 3, para GMT +2 digite -2.";
    }
}

// The empty case comes first because ParseFuso throws on it.
int StoredFuso(std::string_view texto) { return texto.empty() ? 0 : ParseFuso(texto); }

void SaveOffset(const std::filesystem::path& file, std::string_view texto) {
    SaveSettings(file, {.numero = 2, .texto = std::string(texto), .condicao = true});
}

std::string LoadServerSetting(const std::filesystem::path& file, std::string_view fallback) {
    const IniFile ini(file);
    // A key present but empty also gives the fallback.
    if (auto v = ini.Read("Download", "Servidor"); v && !v->empty()) return *v;
    return std::string(fallback);
}

PublicationSetting LoadPublicationSetting(const std::filesystem::path& file) {
    const IniFile ini(file);
    return {ini.Read("Download", "Modelo").value_or(std::string()),
            ini.Read("Download", "Companhias").value_or(std::string())};
}

void SavePublicationSetting(const std::filesystem::path& file, const PublicationSetting& setting) {
    IniFile ini(file);
    ini.Write("Download", "Modelo", setting.modelo);
    ini.Write("Download", "Companhias", setting.companhias);
    ini.Save();
}

bool LoadAerodromeTime(const std::filesystem::path& file) {
    const IniFile ini(file);
    const auto v = ini.Read(kSection, "Hora");
    // The value must match exactly, unlike section and key names: "Aerodromo" reads as false.
    return v && *v == "aerodromo";
}

void SaveAerodromeTime(const std::filesystem::path& file, bool aerodrome) {
    IniFile ini(file);
    ini.Write(kSection, "Hora", aerodrome ? "aerodromo" : "fuso");
    ini.Save();
}

void SaveSettings(const std::filesystem::path& file, const Settings& settings) {
    IniFile ini(file);
    ini.Write(kSection, kNumero, std::to_string(settings.numero));
    ini.Write(kSection, kTexto, settings.texto);
    ini.Write(kSection, kCondicao, settings.condicao ? "1" : "0");
    ini.Save();
}

}  // namespace rpl
