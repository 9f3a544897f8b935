// The files a store is made of on disk (the file and the engine's "-wal", "-shm" and "-journal"
// beside it), and the one rule that no file the program writes may be one of them: the timetable
// file, the phpVMS file, the PDF, the settings, a downloaded file. A target is compared by path,
// with symbolic links followed, and by inode, so a hard link or another spelling is caught too.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace rpl {

// Why target may not be written because it is one of the files of store ("é o próprio banco de
// dados", "é um arquivo do banco de dados Y"), or nothing when it is none of them.
std::optional<std::string> StoreFileClash(const std::filesystem::path& target,
                                          const std::filesystem::path& store);

// Every store opened in this process is remembered, so that every writer refuses its files
// even where the caller did not name the store.
void RememberStoreFiles(const std::filesystem::path& store);
std::optional<std::string> OpenStoreFileClash(const std::filesystem::path& target);

}  // namespace rpl
