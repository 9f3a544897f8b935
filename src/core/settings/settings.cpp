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

std::optional<int> ParseInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    text.remove_prefix(i);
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

void LoadSettings(const std::filesystem::path& file, int& numero, std::string& texto,
                  bool& condicao) {
    const IniFile ini(file);
    if (auto v = ini.Read(kSection, kNumero))
        if (auto n = ParseInt(*v)) numero = *n;
    if (auto v = ini.Read(kSection, kTexto)) texto = *v;
    if (auto v = ini.Read(kSection, kCondicao))
        if (auto n = ParseInt(*v)) condicao = *n != 0;
}

std::string LoadServerSetting(const std::filesystem::path& file, std::string_view fallback) {
    const IniFile ini(file);
    if (auto v = ini.Read("Download", "Servidor"); v && !v->empty()) return *v;
    return std::string(fallback);
}

void SaveSettings(const std::filesystem::path& file, int numero, std::string_view texto,
                  bool condicao) {
    IniFile ini(file);
    ini.Write(kSection, kNumero, std::to_string(numero));
    ini.Write(kSection, kTexto, texto);
    ini.Write(kSection, kCondicao, condicao ? "1" : "0");
    ini.Save();
}

}  // namespace rpl
