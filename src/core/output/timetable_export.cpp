#include "core/output/timetable_export.h"

#include <fmt/format.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "core/error.h"
#include "core/text/cp1252.h"

namespace rpl {
namespace {

bool IsTimeColumn(std::size_t i) { return i == 1 || i == 9 || i == 10; }
bool IsTrimmedColumn(std::size_t i) { return i == 6 || i == 12; }

// Blanks and control characters off both ends, as the receiving side expects of rota and obs.
std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The long time format "HH:MM:SS" of a stored date-time text ("1899-12-30 07:05:00"), or of
// "hh:mm[:ss]"; a missing or unreadable time is midnight.
std::string LongTime(std::string_view stored) {
    const std::size_t blank = stored.find(' ');
    std::string_view t = blank == std::string_view::npos ? stored : stored.substr(blank + 1);
    auto digits = [&](std::size_t at) {
        return at + 2 <= t.size() && std::isdigit(static_cast<unsigned char>(t[at])) &&
               std::isdigit(static_cast<unsigned char>(t[at + 1]));
    };
    if (!digits(0) || t.size() < 5 || t[2] != ':' || !digits(3)) return "00:00:00";
    std::string out(t.substr(0, 5));
    out += (t.size() >= 8 && t[5] == ':' && digits(6)) ? std::string(t.substr(5, 3)) : ":00";
    return out;
}

void AppendQuoted(std::string& out, std::string_view value) {
    out.push_back('\'');
    for (char c : value) {
        if (c == '\'') out.push_back('\'');
        out.push_back(c);
    }
    out.push_back('\'');
}

}  // namespace

std::string InsertStatement(const ResultSet& rows, std::size_t row) {
    std::string line = "INSERT INTO `timetable` VALUES (";
    for (std::size_t i = 0; i < std::size(kTimetableColumns); ++i) {
        if (i) line.push_back(',');
        const std::string_view value = rows.value(row, kTimetableColumns[i]);
        if (IsTimeColumn(i))
            AppendQuoted(line, LongTime(value));
        else if (IsTrimmedColumn(i))
            AppendQuoted(line, Trim(value));
        else
            AppendQuoted(line, value);
    }
    line += ");";
    return line;
}

std::vector<std::string> ExportTimetable(const Store& store) {
    const ResultSet rows = store.Query(
        "SELECT localidade, horario, voo, dep, dest, tipo, rota, vel, fl, eobt, eet, dias, obs, "
        "desde, "
        "ate FROM timetable ORDER BY rowid");
    std::vector<std::string> lines;
    lines.reserve(rows.rowCount());
    for (std::size_t r = 0; r < rows.rowCount(); ++r) lines.push_back(InsertStatement(rows, r));
    return lines;
}

std::string ExportedText(std::size_t count) { return fmt::format("exportados {}", count); }

void SaveTimetableFile(const std::filesystem::path& file, std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        bytes += Utf8ToCp1252(line);
        bytes += "\r\n";
        start = end + 1;
    }

    std::random_device rd;
    const std::filesystem::path temp =
        file.parent_path() / fmt::format(".{}.{:08x}.tmp", file.filename().string(), rd());
    auto fail = [&](const char* what) {
        const std::string reason = std::strerror(errno);
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        throw Error(fmt::format("{} {}: {}", what, file.string(), reason));
    };
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) fail("Não foi possível gravar");
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool flushed = std::fflush(f) == 0;
    if (std::fclose(f) != 0 || !written || !flushed) fail("Não foi possível gravar");
    if (std::rename(temp.c_str(), file.c_str()) != 0) fail("Não foi possível gravar");
}

}  // namespace rpl
