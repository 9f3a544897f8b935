// Where a user's data live: the store, the settings and the downloaded carrier files.
// By default the store and the settings sit beside the program and the carrier files in "rpl"
// under the current folder. The package's launcher names a folder of the user's own in the
// environment instead (RPL_ZAVOK_DADOS), since nobody but root writes beside the installed
// programs; then all three live there.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace rpl {

inline constexpr std::string_view kDataFolderVariable = "RPL_ZAVOK_DADOS";

// The data folder the environment names, if any.
std::optional<std::filesystem::path> NamedDataFolder();

// The folder of the store and the settings: the named data folder, else `programDir`.
std::filesystem::path DataFolder(const std::filesystem::path& programDir);

}  // namespace rpl
