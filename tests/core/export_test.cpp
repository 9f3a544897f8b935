/*
 * Checks how the timetable table becomes INSERT lines and how such text reaches disk. The export
 * tests put rows straight into a fresh store and compare the lines literally, so column order,
 * quoting, trimming and time format are all pinned. The save tests start from plain text instead,
 * and judge the result by the file's raw bytes and by the number of entries left in its folder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/error.h"
#include "core/output/timetable_export.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::ReadFile;

using testing::NewStore;
using testing::TempDir;

// One placeholder for each of the 15 columns and no column names, so values must hold exactly 15
// entries in the table's own order.
void AddRow(Store& s, const std::vector<Param>& values) {
    s.Execute("INSERT INTO timetable VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", values);
}

TEST(TimetableExport, EveryValueIsAQuotedLiteralInTheTablesOrder) {
    TempDir dir;
    Store s = NewStore(dir / "cs.sss");
    AddRow(s, {std::string("SBSP"), std::string("1899-12-30 07:05:00"), std::string("GLO1001"),
               std::string("SBRJ"), std::string("SBSP"), std::string("B738/M"),
               std::string("  DCT O'HARE UZ45\t "), std::string("N0448"), std::string(" 300"),
               std::string("1899-12-30 06:10:00"), std::string("1899-12-30 00:55:00"),
               std::string("1234500"), std::string(" d'água \r"), std::string("151017"),
               std::string("UFN   ")});
    // a row with nothing in it: no NULL and no bare number ever reaches the file
    AddRow(s, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
               nullptr, nullptr, nullptr, nullptr, nullptr, std::int64_t{5}});
    const auto lines = ExportTimetable(s);
    ASSERT_EQ(lines.size(), 2u);
    // Dates are cut from the three time columns and quotes are doubled. Only the route and remarks
    // lose their outer blanks, tab and CR included; ' 300' and 'UFN   ' keep their padding.
    EXPECT_EQ(
        lines[0],
        "INSERT INTO `timetable` VALUES ('SBSP','07:05:00','GLO1001','SBRJ','SBSP','B738/M',"
        "'DCT O''HARE UZ45','N0448',' 300','06:10:00','00:55:00','1234500','d''água','151017',"
        "'UFN   ');");
    // A null time becomes '00:00:00', other nulls become '', and the integer 5 comes out quoted.
    EXPECT_EQ(
        lines[1],
        "INSERT INTO `timetable` VALUES ('','00:00:00','','','','','','','','00:00:00','00:00:00',"
        "'','','','5');");
    EXPECT_EQ(ExportedText(lines.size()), "exportados 2");
}

TEST(TimetableExport, EmptyTableExportsNothing) {
    TempDir dir;
    Store s = NewStore(dir / "cs.sss");
    EXPECT_TRUE(ExportTimetable(s).empty());
    EXPECT_EQ(ExportedText(0), "exportados 0");
}

TEST(TimetableSave, LinesEndInCrLfInWindows1252) {
    struct Case {
        const char* what;
        std::string text;
        std::string bytes;
    };
    const Case cases[] = {
        {"two lines", "INSERT 'ção';\nINSERT 'b';", "INSERT '\xE7\xE3o';\r\nINSERT 'b';\r\n"},
        {"final line end is not a line", "a\n", "a\r\n"},
        {"CR LF kept single", "a\r\nb", "a\r\nb\r\n"},
        {"empty lines stay", "a\n\nb", "a\r\n\r\nb\r\n"},
        {"empty memo, empty file", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto file = dir / kTimetableFileName;
        // Longer than the saved texts, so a save that did not truncate would leave a visible tail.
        std::ofstream(file) << "older and longer content that must go";
        SaveTimetableFile(file, c.text);
        EXPECT_EQ(ReadFile(file), c.bytes);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
            << "a temporary file was left";
    }
}

TEST(TimetableSave, FailedSaveLeavesNothingHalfWritten) {
    TempDir dir;
    const auto target = dir / "timetable.txt";
    // The entry inside also keeps the directory from being replaced as an empty one could be.
    std::filesystem::create_directory(target);  // cannot be replaced by a file
    std::ofstream(target / "inside") << "kept";
    EXPECT_THROW(SaveTimetableFile(target, "INSERT;"), Error);
    EXPECT_EQ(ReadFile(target / "inside"), "kept");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_THROW(SaveTimetableFile(dir / "missing" / "t.txt", "x"), Error);
}

}  // namespace
}  // namespace rpl
