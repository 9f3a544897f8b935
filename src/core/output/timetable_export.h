// The timetable file: one SQL insert statement per row of `timetable`, for another database,
// and its save in Windows-1252 with CR LF after every line.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/safe_file.h"
#include "core/store/columns.h"
#include "core/store/result_set.h"
#include "core/store/store.h"

namespace rpl {

// INSERT INTO `timetable` VALUES ('..',...); for the values of one row in the order of
// kTimetableColumns (times as stored). Every value is a quoted literal: no NULL, no bare number.
std::string InsertStatement(std::span<const std::string_view> values);

// The statements of every row of `timetable`, in the table's order, handed over one by one so
// that no more than one row is held.
void ExportTimetable(const Store& store, const std::function<void(const std::string& line)>& line);
// The same, collected.
std::vector<std::string> ExportTimetable(const Store& store);

// "exportados N"
std::string ExportedText(std::size_t count);
// Why the window's export stopped: its text would have passed what the window's edit holds.
std::string ExportTooLargeText(std::size_t megabytes);

// Writes the memo's text: each line in Windows-1252 followed by CR LF, the last one included;
// an empty text gives an empty file. Written through SafeFile, so a failed save never leaves a
// half-written file.
void SaveTimetableFile(const std::filesystem::path& file, std::string_view text);

// The same file written line by line, through SafeFile: Commit() replaces the target; left
// without Commit() (an error), the target stays as it was.
class TimetableFileWriter {
  public:
    explicit TimetableFileWriter(std::filesystem::path file);
    void WriteLine(std::string_view utf8);  // in Windows-1252, then CR LF
    void WriteBytes(
        std::string_view bytes);  // as they are (other formats through the same safe write)
    void Commit();

  private:
    SafeFile file_;
};

inline constexpr const char* kTimetableFileName = "timetable.txt";

}  // namespace rpl
