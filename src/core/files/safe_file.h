// SafeFile: the one way the program replaces a file (the timetable file, the exports, the PDF,
// the settings, a downloaded carrier file), so that a full disk, an error or a signal never
// leaves the old file destroyed or half written.
//
// The bytes go to a temporary file with a short name of its own (".rpl-XXXXXX") in the
// target's folder; Commit() checks every write, gives it the old file's permission bits,
// fsyncs it, renames it over the target and fsyncs the folder. A symbolic link is followed to
// the file it names, which is replaced in its own folder; a target that exists and is not a
// regular file (a FIFO, a device, a folder) is refused, and so is one of the files of a store
// this process opened (see store_files.h). The temporary file is removed when the
// SafeFile goes without Commit(), and on SIGINT, SIGTERM or SIGHUP; one whose writer died
// otherwise (SIGKILL, a power cut) is swept by the next SafeFile in that folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/error.h"

namespace rpl {

// The reason when the target exists and is no regular file.
inline constexpr std::string_view kNotARegularFile = "não é um arquivo comum";
// A file with other names (hard links): replacing it would leave them on the old text.
inline constexpr std::string_view kHardLinked =
    "o arquivo tem outros nomes (links físicos); grave por um nome novo";

// "Não foi possível gravar TARGET: reason"; reason() alone for callers with words of their own.
class WriteFailed : public Error {
  public:
    WriteFailed(const std::string& message, std::string reason)
        : Error(message), reason_(std::move(reason)) {}
    const std::string& reason() const { return reason_; }

  private:
    std::string reason_;
};

class SafeFile {
  public:
    // Throws WriteFailed, here and in every call below.
    explicit SafeFile(std::filesystem::path target);
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;
    ~SafeFile();

    void Write(std::string_view bytes);  // buffered; throws on a failed write
    // For writers that write to the descriptor themselves (libcurl, Qt): Flush() first if
    // Write() was used too.
    int fd() const { return fd_; }
    void Flush();
    const std::filesystem::path& temporary() const { return temp_; }
    const std::filesystem::path& target() const { return target_; }  // the link followed
    void Commit();

  private:
    [[noreturn]] void Fail(int error) const;
    [[noreturn]] void Fail(const std::string& reason) const;
    void Discard() noexcept;
    void WriteAll(std::string_view bytes);

    std::filesystem::path named_;   // as given, for the messages
    std::filesystem::path target_;  // what is replaced
    std::filesystem::path temp_;
    int fd_ = -1;
    int slot_ = -1;  // where the signal handler finds temp_
    unsigned mode_ = 0;
    std::string buffer_;
};

// The temporary files of SafeFile in folder whose writer is gone, removed; yields how many.
int SweepStaleTemporaries(const std::filesystem::path& folder);

}  // namespace rpl
