/*
 * Looks the folder up in the environment afresh on each call, with the caller's folder as the
 * fallback.
 */
#include "core/settings/data_folder.h"

#include <cstdlib>
#include <string>

namespace rpl {

std::optional<std::filesystem::path> NamedDataFolder() {
    const char* named = std::getenv(std::string(kDataFolderVariable).c_str());
    // A variable set but empty counts as unset.
    if (!named || !*named) return std::nullopt;
    return std::filesystem::path(named);
}

std::filesystem::path DataFolder(const std::filesystem::path& programDir) {
    return NamedDataFolder().value_or(programDir);
}

}  // namespace rpl
