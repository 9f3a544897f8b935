// The settings file "rpl_zavok.ini" beside the executable: section "Dados" with the keys
// "Numero", "Texto" (the offset Fuso as typed) and "Condição".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rpl {

inline constexpr const char* kSettingsFileName = "rpl_zavok.ini";

// The three keys of section "Dados".
struct Settings {
    int numero = 0;
    std::string texto;  // the offset as the user typed it
    bool condicao = false;
};

// Reads over `defaults`: what the file, the section or a key lacks keeps its default. A Numero
// that is no integer reads as the default, as does a Condição.
Settings LoadSettings(const std::filesystem::path& file, Settings defaults = {});

// Writes the three keys in the order Numero, Texto, Condição, creating the file when absent.
void SaveSettings(const std::filesystem::path& file, const Settings& settings);

// The offsets of the world's zones, in whole hours.
inline constexpr int kFusoLowest = -14;
inline constexpr int kFusoHighest = 14;

// Fuso from an offset as typed: a decimal integer from kFusoLowest to kFusoHighest, else
// "'x' is not a valid integer value" ("0x10" and "70000000" alike). The one reader of the
// offset: the window's edit, the stored key Texto and the CLI's --fuso.
int ParseFuso(std::string_view text);
// The window's check of a typed offset, made before anything is written: nothing when
// ParseFuso takes it, else the message that says what to type.
std::optional<std::string> FusoRefusal(std::string_view text);
// Fuso from the stored offset (key Texto): 0 when it is empty or absent, else ParseFuso.
int StoredFuso(std::string_view texto);
// Saves the offset as the window does when the user leaves its edit, with Numero 2 and
// Condição on beside it.
void SaveOffset(const std::filesystem::path& file, std::string_view texto);

// The download server's base URL: key "Servidor" of section "Download", else `fallback`.
// A section of its own, so the three keys of "Dados" stay as they are.
std::string LoadServerSetting(const std::filesystem::path& file, std::string_view fallback);

// Today's publication, keys of section "Download": "Modelo", the address of one carrier's file
// in one weekly edition ({data}, {icao}), and "Companhias", the carriers to fetch separated by
// commas. Empty when absent; without a Modelo the download fetches the 33 files.
struct PublicationSetting {
    std::string modelo;
    std::string companhias;
};
PublicationSetting LoadPublicationSetting(const std::filesystem::path& file);
// Writes both keys, the rest of the file as it was.
void SavePublicationSetting(const std::filesystem::path& file, const PublicationSetting& setting);
// The authority's publication as of this version: the template of its weekly editions and the
// carriers it lists beyond the fixed set ("Publicação atual" in the window).
inline constexpr std::string_view kCurrentModelo =
    "https://portal.cgna.decea.mil.br/files/abas/{data}/painel_rpl/companhias/Cia_{icao}_CS.txt";
inline constexpr std::string_view kCurrentCompanhias = "ACN,AZU,GLO,TAM";

// Key "Hora" of section "Dados": "aerodromo" shows each time in its aerodrome's zone; absent or
// any other value, the single offset.
bool LoadAerodromeTime(const std::filesystem::path& file);
void SaveAerodromeTime(const std::filesystem::path& file, bool aerodrome);

// Integer conversion with the error text the window shows: "'A' is not a valid integer value".
int StrToInt(std::string_view text);

}  // namespace rpl
