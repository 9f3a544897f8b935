// The last drawn flight's destination, kept in the settings file so that a pilot can draw the
// next leg from where the last one ended. A section of its own; the older keys stay as they are.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace rpl {

inline constexpr const char* kLastLegSection = "Sorteio";
inline constexpr const char* kLastLegKey = "Ultimo";

// Empty when no flight has been drawn yet.
std::string LoadLastDestination(const std::filesystem::path& file);
void SaveLastDestination(const std::filesystem::path& file, std::string_view icao);

}  // namespace rpl
