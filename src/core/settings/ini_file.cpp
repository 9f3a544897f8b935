#include "core/settings/ini_file.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION  // this is the one translation unit that instantiates it
#include <SimpleIni.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/error.h"
#include "core/files/safe_file.h"
#include "core/text/cp1252.h"

namespace rpl {

struct IniFile::Impl {
    CSimpleIniA ini{/*isUtf8=*/false, /*multiKey=*/false, /*multiLine=*/false};
};

IniFile::IniFile(std::filesystem::path path)
    : path_(std::move(path)), impl_(std::make_unique<Impl>()) {
    impl_->ini.SetSpaces(false);
    std::error_code ec;
    const auto status = std::filesystem::status(path_, ec);
    if (!std::filesystem::exists(status)) return;
    // A folder or a pipe of that name is no settings file (a pipe would hang the read).
    if (!std::filesystem::is_regular_file(status))
        throw Error("Unable to read " + path_.string() + ": " + std::string(kNotARegularFile));
    std::string bytes;
    bool bad = false;
    try {
        std::ifstream in(path_, std::ios::binary);
        bad = !in;
        if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        bad = bad || in.bad();
    } catch (const std::exception&) {  // the stream's own text names no file
        bad = true;
    }
    if (bad || impl_->ini.LoadData(bytes.data(), bytes.size()) < 0)
        throw Error("Unable to read " + path_.string());
}

IniFile::~IniFile() = default;

std::optional<std::string> IniFile::Read(std::string_view section, std::string_view key) const {
    const std::string s = Utf8ToCp1252(section);
    const std::string k = Utf8ToCp1252(key);
    const char* value = impl_->ini.GetValue(s.c_str(), k.c_str(), nullptr);
    if (value == nullptr) return std::nullopt;
    return Cp1252ToUtf8(value);
}

void IniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
    const std::string s = Utf8ToCp1252(section);
    const std::string k = Utf8ToCp1252(key);
    const std::string v = Utf8ToCp1252(value);
    if (impl_->ini.SetValue(s.c_str(), k.c_str(), v.c_str()) < 0)
        throw Error("Unable to write to " + path_.string());
}

void IniFile::Save() const {
    std::string text;
    if (impl_->ini.Save(text, /*addSignature=*/false) < 0)
        throw Error("Unable to write to " + path_.string());
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    // Only the writer's own line ends change: a CR inside a name is part of it, and dropping
    // it could merge that section into another one.
    for (char c : text) {
        if (c == '\n')
            out += "\r\n";
        else
            out.push_back(c);
    }
    // A full disk must not cut the file and lose the other sections.
    try {
        SafeFile file(path_);
        file.Write(out);
        file.Commit();
    } catch (const WriteFailed& e) {
        throw Error("Unable to write to " + path_.string() + ": " + e.reason());
    }
}

}  // namespace rpl
