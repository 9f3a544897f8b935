/*
 * Keeps the window's place as four integers in one section of an ini file. Loading is all or
 * nothing: a single bad value discards the whole place, so callers never get a half-filled one.
 */
#include "core/settings/window_place.h"

#include <charconv>
#include <string>

#include "core/settings/ini_file.h"

namespace rpl {
namespace {

constexpr const char* kSection = "Janela";

std::optional<int> ReadInt(const IniFile& ini, const char* key) {
    const auto text = ini.Read(kSection, key);
    if (!text) return std::nullopt;
    int value = 0;
    const char* end = text->data() + text->size();
    const auto [at, ec] = std::from_chars(text->data(), end, value);
    // from_chars stops at the first character that is no digit, so "12px" is caught by the end
    // check; "" and "99999999999" fail through ec, while "-8" passes.
    if (ec != std::errc() || at != end) return std::nullopt;
    return value;
}

}  // namespace

std::optional<WindowPlace> LoadWindowPlace(const std::filesystem::path& file) {
    const IniFile ini(file);
    const auto left = ReadInt(ini, "Esquerda"), top = ReadInt(ini, "Topo");
    const auto width = ReadInt(ini, "Largura"), height = ReadInt(ini, "Altura");
    // Only the size must be positive; left and top may be zero or negative.
    if (!left || !top || !width || !height || *width <= 0 || *height <= 0) return std::nullopt;
    return WindowPlace{*left, *top, *width, *height};
}

void SaveWindowPlace(const std::filesystem::path& file, const WindowPlace& place) {
    IniFile ini(file);
    ini.Write(kSection, "Esquerda", std::to_string(place.left));
    ini.Write(kSection, "Topo", std::to_string(place.top));
    ini.Write(kSection, "Largura", std::to_string(place.width));
    ini.Write(kSection, "Altura", std::to_string(place.height));
    ini.Save();
}

}  // namespace rpl
