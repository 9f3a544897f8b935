// Test helpers: timetable results built in memory, and the pages of a written PDF file.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/store/result_set.h"

namespace rpl::testing {

// The timetable's columns, in its order.
inline std::vector<std::string> TimetableColumns() {
    // The vector is built anew on each call, so a test can erase, add or upper-case names in its
    // own copy.
    return {"Horario", "dep", "dest", "voo",   "tipo", "rota", "vel",
            "fl",      "obs", "dias", "desde", "ate",  "eobt", "eet"};
}

// `count` plain rows, every text short enough for one line; row i leaves at minute i.
inline ResultSet PlainTimetable(std::size_t count,
                                std::vector<std::string> columns = TimetableColumns()) {
    ResultSet rs(columns);
    for (std::size_t i = 0; i < count; ++i) {
        // Hours and minutes are each padded to two digits: row 65 gives 65 / 60 = 1 and 65 % 60 =
        // 5, so "01:05". The hours do not wrap at 24, so row 1440 would read "24:00".
        const std::string time = (i / 60 < 10 ? "0" : "") + std::to_string(i / 60) + ":" +
                                 (i % 60 < 10 ? "0" : "") + std::to_string(i % 60);
        const std::string voo = "GLO" + std::to_string(1000 + i);
        std::vector<std::string> cells;
        for (const auto& c : columns) {
            std::string v;
            // Matching in lower case gives "HORARIO" and "Horario" the same cell. A name that
            // matches no branch leaves v empty, which lets a test add a blank column.
            const std::string lower = [&] {
                std::string l = c;
                for (auto& ch : l)
                    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                return l;
            }();
            if (lower == "horario")
                v = time;
            else if (lower == "dep")
                v = "SBCT";
            else if (lower == "dest")
                v = "SBSP";
            else if (lower == "voo")
                v = voo;
            else if (lower == "tipo")
                v = "B738/M";
            else if (lower == "rota")
                v = "DCT NAXOP UZ45 VUKIK DCT";
            else if (lower == "vel")
                v = "N0448";
            else if (lower == "fl")
                v = "300";
            else if (lower == "obs")
                v = "EQPT/SDFGIKRWXY";
            else if (lower == "dias")
                v = "1234567";
            else if (lower == "desde")
                v = "151017";
            else if (lower == "ate")
                v = "UFN   ";
            else if (lower == "eobt")
                v = time;
            else if (lower == "eet")
                v = "01:10";
            cells.push_back(v);
        }
        // The views only point into cells, so cells must stay alive and unchanged until appendRow
        // returns.
        std::vector<std::string_view> views(cells.begin(), cells.end());
        rs.appendRow(views);
    }
    return rs;
}

// A copy of `rows` with one cell replaced.
inline ResultSet WithCell(const ResultSet& rows, std::size_t row, const std::string& column,
                          const std::string& text) {
    ResultSet out(rows.columns());
    const int col = rows.columnIndex(column);
    // Cells are read through value() and appended in that order, so the copy has the rows as
    // `rows` presents them. A row number past the last one matches nothing and leaves a plain
    // copy.
    for (std::size_t r = 0; r < rows.rowCount(); ++r) {
        std::vector<std::string_view> cells;
        for (std::size_t c = 0; c < rows.columnCount(); ++c)
            cells.push_back(r == row && static_cast<int>(c) == col ? std::string_view(text)
                                                                   : rows.value(r, c));
        out.appendRow(cells);
    }
    return out;
}

// The number of page objects in a PDF file.
inline int PdfPageCount(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int pages = 0;
    const std::string key = "/Type /Page";
    // The key also begins "/Type /Pages", the node of the page tree, so a hit counts only when the
    // next character is not an s. One tree node and three pages make four hits and a count of 3.
    for (auto at = pdf.find(key); at != std::string::npos; at = pdf.find(key, at + 1))
        if (at + key.size() < pdf.size() && pdf[at + key.size()] != 's') ++pages;
    return pages;
}

}  // namespace rpl::testing
