// The settings file "rpl_zavok.ini" beside the executable: section "Dados" with the keys
// "Numero", "Texto" (the offset Fuso as typed) and "Condição".
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace rpl {

inline constexpr const char* kSettingsFileName = "rpl_zavok.ini";

// Each argument holds its key's default on entry and keeps it when the file, the section or the
// key is absent. A Numero that is no integer reads as the default, as does a Condição.
void LoadSettings(const std::filesystem::path& file, int& numero, std::string& texto,
                  bool& condicao);

// Writes the three keys in the order Numero, Texto, Condição, creating the file when absent.
void SaveSettings(const std::filesystem::path& file, int numero, std::string_view texto,
                  bool condicao);

// The download server's base URL: key "Servidor" of section "Download", else `fallback`.
// A section of its own, so the three keys of "Dados" stay as they are.
std::string LoadServerSetting(const std::filesystem::path& file, std::string_view fallback);

// Integer conversion with the error text the window shows: "'A' is not a valid integer value".
int StrToInt(std::string_view text);

}  // namespace rpl
