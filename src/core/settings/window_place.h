// The window's size and place between runs: section "Janela" of the settings file, a section of
// its own so that "Dados" stays as it is. Keys "Esquerda", "Topo" (the frame's top-left corner
// on the desktop), "Largura", "Altura" (the inside of the window), in pixels.
#pragma once

#include <filesystem>
#include <optional>

namespace rpl {

struct WindowPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowPlace&) const = default;
};

// The place last saved; nothing when the section, a key or a number is missing or unreadable,
// or the size is not positive.
std::optional<WindowPlace> LoadWindowPlace(const std::filesystem::path& file);
// Writes the four keys, leaving every other section and key of the file as it is.
void SaveWindowPlace(const std::filesystem::path& file, const WindowPlace& place);

}  // namespace rpl
