// IniFile: a Windows INI file in Windows-1252, read and updated key by key. Sections, keys and
// comments it does not touch are kept. Names and values are given and returned in UTF-8.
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
    void Write(std::string_view section, std::string_view key, std::string_view value);
    // Writes the whole file back, every line ended by CR LF. Throws rpl::Error on failure.
    void Save() const;

  private:
    struct Impl;
    std::filesystem::path path_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rpl
