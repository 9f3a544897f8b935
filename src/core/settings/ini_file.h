// IniFile: a Windows INI file in Windows-1252, read and updated key by key. A save changes only
// the value of each key written (or adds its line) in the file's bytes as they were read: every
// other byte, a NUL or a line it cannot make sense of included, stays as it is. Names and values
// are given and returned in UTF-8. Sections of the same name count as one, and of a key written
// twice the last line is the one read and written.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rpl {

class IniFile {
  public:
    // Reads the file when it exists; a missing file is an empty one. Throws rpl::Error when an
    // existing file cannot be read.
    explicit IniFile(std::filesystem::path path);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Section and key names compare without regard to ASCII case, as Windows does.
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;
    // A line break in a name or a value is refused (rpl::Error): it would make another line.
    void Write(std::string_view section, std::string_view key, std::string_view value);
    // Whether a Write changed the bytes read: a save of the same bytes would only cost a sync.
    bool Changed() const;
    // Writes the file back through SafeFile; the lines it adds end in CR LF. Throws rpl::Error
    // on failure.
    void Save() const;

  private:
    struct Impl;
    std::filesystem::path path_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rpl
