#include "core/settings/ini_file.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "core/error.h"
#include "core/files/safe_file.h"
#include "core/text/cp1252.h"

namespace rpl {
namespace {

// One line of the file as it is on disk: [begin, end) without its LF, a CR before the LF left
// in (it is no part of a name or a value).
struct Line {
    std::size_t begin, end;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names compare without regard to ASCII case, as Windows does.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::vector<Line> LinesOf(std::string_view bytes) {
    std::vector<Line> lines;
    // A UTF-8 signature (a file saved by Notepad) is no part of the first line's name.
    constexpr std::string_view kSignature = "\xEF\xBB\xBF";
    std::size_t at = bytes.substr(0, kSignature.size()) == kSignature ? kSignature.size() : 0;
    while (at < bytes.size()) {
        std::size_t lf = bytes.find('\n', at);
        if (lf == std::string_view::npos) lf = bytes.size();
        lines.push_back({at, lf});
        at = lf + 1;
    }
    return lines;
}

// What a line is: a section's header with its name, a key with its name and where its value
// stands, or neither (blank, a comment, anything else).
struct Parsed {
    enum { kOther, kSection, kKey } kind = kOther;
    std::string_view name;
    std::size_t valueBegin = 0, valueEnd = 0;  // in the file's bytes, blanks around left out
};

Parsed Parse(std::string_view bytes, const Line& line) {
    const std::string_view text = bytes.substr(line.begin, line.end - line.begin);
    const std::string_view body = Trimmed(text);
    Parsed p;
    if (body.empty() || body.front() == ';' || body.front() == '#') return p;
    if (body.front() == '[') {
        const auto close = body.find(']');
        p.kind = Parsed::kSection;
        p.name = Trimmed(body.substr(1, close == std::string_view::npos ? close : close - 1));
        return p;
    }
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) return p;
    p.kind = Parsed::kKey;
    p.name = Trimmed(text.substr(0, equals));
    const std::string_view value = Trimmed(text.substr(equals + 1));
    p.valueBegin = value.empty() ? line.begin + equals + 1
                                 : static_cast<std::size_t>(value.data() - bytes.data());
    p.valueEnd = p.valueBegin + value.size();
    return p;
}

// Where a key of a section stands, found as the reader finds it: of the sections of that name
// (they count as one) the last line of that key. `insertAt` is where a new key of the section
// goes: after the last key of the section's last header, or npos when there is no such section.
struct Place {
    std::optional<Parsed> key;
    std::size_t insertAt = std::string::npos;
};

Place Find(std::string_view bytes, std::string_view section, std::string_view key) {
    Place place;
    bool inside = section.empty();  // keys before any header belong to the nameless section
    if (inside) place.insertAt = 0;
    for (const Line& line : LinesOf(bytes)) {
        const Parsed p = Parse(bytes, line);
        if (p.kind == Parsed::kSection) {
            inside = SameName(p.name, section);
            if (inside) place.insertAt = std::min(line.end + 1, bytes.size());
            continue;
        }
        if (!inside || p.kind != Parsed::kKey) continue;
        place.insertAt = std::min(line.end + 1, bytes.size());
        if (SameName(p.name, key)) place.key = p;
    }
    return place;
}

// Values and names go into the file on one line: a line break would start another line.
void CheckOneLine(std::string_view text, const std::filesystem::path& file) {
    if (text.find_first_of("\r\n") != std::string_view::npos)
        throw Error("Unable to write to " + file.string() + ": quebra de linha num valor");
}

}  // namespace

// The file's bytes as read: a save changes only the lines of the keys written, so nothing it
// did not read (a NUL, an odd line, a duplicate) can be lost.
struct IniFile::Impl {
    std::string bytes;
    bool changed = false;
};

IniFile::IniFile(std::filesystem::path path)
    : path_(std::move(path)), impl_(std::make_unique<Impl>()) {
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
    if (bad) throw Error("Unable to read " + path_.string());
    impl_->bytes = std::move(bytes);
}

IniFile::~IniFile() = default;

std::optional<std::string> IniFile::Read(std::string_view section, std::string_view key) const {
    const std::string s = Utf8ToCp1252(section);
    const std::string k = Utf8ToCp1252(key);
    const std::string_view bytes = impl_->bytes;
    const Place place = Find(bytes, s, k);
    if (!place.key) return std::nullopt;
    return Cp1252ToUtf8(
        bytes.substr(place.key->valueBegin, place.key->valueEnd - place.key->valueBegin));
}

void IniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
    const std::string s = Utf8ToCp1252(section);
    const std::string k = Utf8ToCp1252(key);
    const std::string v = Utf8ToCp1252(value);
    CheckOneLine(s, path_);
    CheckOneLine(k, path_);
    CheckOneLine(v, path_);
    std::string& bytes = impl_->bytes;
    const Place place = Find(bytes, s, k);
    if (place.key) {
        const std::size_t length = place.key->valueEnd - place.key->valueBegin;
        if (bytes.compare(place.key->valueBegin, length, v) == 0) return;
        impl_->changed = true;
        bytes.replace(place.key->valueBegin, place.key->valueEnd - place.key->valueBegin, v);
        return;
    }
    std::string line = k + "=" + v + "\r\n";
    std::size_t at = place.insertAt;
    if (at == std::string::npos) {
        // A new section at the end, after a blank line when the file has something.
        at = bytes.size();
        line = (bytes.empty() ? "" : "\r\n") + ("[" + s + "]\r\n") + line;
    }
    impl_->changed = true;
    // The line it follows may be the last one, without its line end.
    if (at == bytes.size() && !bytes.empty() && bytes.back() != '\n') line = "\r\n" + line;
    bytes.insert(at, line);
}

bool IniFile::Changed() const { return impl_->changed; }

void IniFile::Save() const {
    // A full disk must not cut the file and lose the other sections.
    try {
        SafeFile file(path_);
        file.Write(impl_->bytes);
        file.Commit();
    } catch (const WriteFailed& e) {
        throw Error("Unable to write to " + path_.string() + ": " + e.reason());
    }
}

}  // namespace rpl
