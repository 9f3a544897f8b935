// The last drawn flight's destination, kept in the settings file so that a pilot can draw the
// next leg from where the last one ended. A section of its own; the older keys stay as they are.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rpl {

inline constexpr const char* kLastLegSection = "Sorteio";
inline constexpr const char* kLastLegKey = "Ultimo";

// Empty when no flight has been drawn yet.
std::string LoadLastDestination(const std::filesystem::path& file);
void SaveLastDestination(const std::filesystem::path& file, std::string_view icao);
// After a draw: the drawn flight is the result, keeping its destination only a help for the next
// leg, so a settings file that cannot be written (a folder of another user, read-only media)
// gives a warning to show instead of an error. Nothing when it was kept.
std::optional<std::string> KeepLastDestination(const std::filesystem::path& file,
                                               std::string_view icao);

}  // namespace rpl
