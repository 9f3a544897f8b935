/*
 * Turns stored timetable rows into SQL insert statements and writes text out as a file.
 * ExportTimetable reads the table row by row, InsertStatement formats each value by the rule its
 * column has in kTimetableColumns, and the callback receives the finished line. Values and rules
 * are matched by position alone, so the query must select the columns in that same order. The file
 * side is separate: SaveTimetableFile splits a text into lines for a TimetableFileWriter and
 * commits after the last one.
 */
#include "core/output/timetable_export.h"

#include <fmt/format.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/error.h"
#include "core/text/ascii.h"
#include "core/text/cp1252.h"
#include "core/text/date_text.h"

namespace rpl {
namespace {

// The long time format "HH:MM:SS" of a stored date-time text ("YYYY-MM-DD 07:05:00"), or of
// "hh:mm[:ss]"; a missing or unreadable time is midnight.
std::string LongTime(std::string_view stored) {
    // Seconds since midnight: 07:05:00 is 25500, which splits into 25500 / 3600 = 7, 425 % 60 = 5
    // and 0.
    const int s = ReadTimeOfDay(stored).value_or(0);
    const int parts[] = {s / 3600, s / 60 % 60, s % 60};
    std::string out = "00:00:00";
    for (int i = 0; i < 3; ++i) {
        out[3 * i] = static_cast<char>('0' + parts[i] / 10);
        out[3 * i + 1] = static_cast<char>('0' + parts[i] % 10);
    }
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

std::string InsertStatement(std::span<const std::string_view> values) {
    std::string line = "INSERT INTO `timetable` VALUES (";
    for (std::size_t i = 0; i < std::size(kTimetableColumns); ++i) {
        if (i) line.push_back(',');
        // A row with too few values is filled up with empty ones, written as '' or, for a time,
        // '00:00:00'; values beyond the last column are ignored.
        const std::string_view value = i < values.size() ? values[i] : std::string_view{};
        switch (kTimetableColumns[i].value) {
            case ExportValue::kLongTime:
                AppendQuoted(line, LongTime(value));
                break;
            case ExportValue::kTrimmed:
                // Blanks and control characters off both ends, as the receiving side expects.
                AppendQuoted(line, TrimIf(value, IsBlankOrControl));
                break;
            case ExportValue::kAsStored:
                AppendQuoted(line, value);
                break;
        }
    }
    line += ");";
    return line;
}

void ExportTimetable(const Store& store, const std::function<void(const std::string& line)>& line) {
    store.QueryEach(
        "SELECT " + TimetableColumnList() + " FROM timetable ORDER BY rowid", {},
        [&](std::span<const std::string_view> values) { line(InsertStatement(values)); });
}

std::vector<std::string> ExportTimetable(const Store& store) {
    std::vector<std::string> lines;
    ExportTimetable(store, [&](const std::string& l) { lines.push_back(l); });
    return lines;
}

std::string ExportedText(std::size_t count) { return fmt::format("exportados {}", count); }

std::string ExportTooLargeText(std::size_t megabytes) {
    return fmt::format(
        "A exportação passaria de {} MB de texto na janela e foi interrompida; nada foi "
        "acrescentado. Para gravar todas as linhas num arquivo, use: rpl_zavok-cli exportar "
        "--saida ARQUIVO",
        megabytes);
}

TimetableFileWriter::TimetableFileWriter(std::filesystem::path file) : file_(std::move(file)) {}

void TimetableFileWriter::WriteLine(std::string_view utf8) {
    file_.Write(Utf8ToCp1252(utf8));
    file_.Write("\r\n");
}

void TimetableFileWriter::WriteBytes(std::string_view bytes) { file_.Write(bytes); }

void TimetableFileWriter::Commit() { file_.Commit(); }

void SaveTimetableFile(const std::filesystem::path& file, std::string_view text) {
    TimetableFileWriter writer(file);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // WriteLine adds its own CR LF, so a CR kept here would come out doubled.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        writer.WriteLine(line);
        // Steps over the LF. A text that ends in LF stops here without an extra empty line, while
        // an empty line in the middle is still written.
        start = end + 1;
    }
    writer.Commit();
}

}  // namespace rpl
