// The timetable file: one SQL insert statement per row of `timetable`, for another database,
// and its save in Windows-1252 with CR LF after every line.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/result_set.h"
#include "core/store/store.h"

namespace rpl {

// The columns of `timetable`, in the order the statements give their values.
inline constexpr const char* kTimetableColumns[] = {"localidade", "horario", "voo", "dep",   "dest",
                                                    "tipo",       "rota",    "vel", "fl",    "eobt",
                                                    "eet",        "dias",    "obs", "desde", "ate"};

// INSERT INTO `timetable` VALUES ('..',...); for one row of a result holding the fifteen
// columns (times as stored). Every value is a quoted literal: no NULL, no bare number.
std::string InsertStatement(const ResultSet& rows, std::size_t row);

// The statements of every row of `timetable`, in the table's order.
std::vector<std::string> ExportTimetable(const Store& store);

// "exportados N"
std::string ExportedText(std::size_t count);

// Writes the memo's text: each line in Windows-1252 followed by CR LF, the last one included;
// an empty text gives an empty file. The text goes to a temporary file beside the target that is
// renamed over it, so a failed save never leaves a half-written file.
void SaveTimetableFile(const std::filesystem::path& file, std::string_view text);

inline constexpr const char* kTimetableFileName = "timetable.txt";

}  // namespace rpl
