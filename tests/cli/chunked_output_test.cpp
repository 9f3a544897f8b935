// A large result is written a chunk at a time, each large chunk formatted on several threads:
// the bytes are those of every row written in turn by one writer, in every format.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include <sstream>
#include <string>
#include <vector>

#include "cli/messages.h"
#include "cli/result_writer.h"
#include "core/queries/searches.h"
#include "core/queries/timetable.h"
#include "core/store/route_terms.h"
#include "support/cli_run.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using namespace std::chrono;
using testing::NewStore;
using testing::TempDir;

// The rows of `whole` in the columns of `layout`, written in turn by one writer.
std::string WrittenOneByOne(const ResultSet& whole, const char* format,
                            std::span<const GridColumn> layout = FlightLayout(false)) {
    std::ostringstream out;
    cli::ResultWriter writer(out, *cli::FormatNamed(format));
    std::vector<std::string> names;
    std::vector<int> index;
    for (const GridColumn& c : layout) {
        names.emplace_back(c.field);
        index.push_back(whole.columnIndex(c.field));
    }
    writer.Begin(names);
    std::vector<std::string_view> cells(names.size());
    for (std::size_t r = 0; r < whole.rowCount(); ++r) {
        for (std::size_t i = 0; i < cells.size(); ++i)
            cells[i] = index[i] >= 0 ? whole.value(r, static_cast<std::size_t>(index[i]))
                                     : std::string_view();
        writer.Row(cells);
    }
    writer.End();
    return out.str();
}

// A large type search or timetable, written as TSV or CSV from sorted runs merged in one pass
// over the table, or as JSON a chunk at a time: the bytes of the rows written one by one, at
// several offsets, in aerodromo mode and with a date; the notes and the count as JSON tells them.
TEST(ChunkedCli, TheBytesOfTheRowsWrittenOneByOne) {
    TempDir dir;
    {
        Store store = NewStore(dir / Store::kFileName);
        store.ExecuteScript(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 140000) "
            "INSERT INTO cs (voo, tipo, dep, dest, eobt, eet, dias, rota, obs, desde, ate) "
            "SELECT 'GLO' || (i % 977), CASE WHEN i % 3 THEN 'B738/M' ELSE 'A320/M' END, "
            "CASE WHEN i % 11 THEN 'SBCT' ELSE 'EAAJ' END, 'SBSP', "
            "printf('1899-12-30 %02d:%02d:00', (i / 7) % 24, i % 60), '1899-12-30 01:10:00', "
            "CASE WHEN i % 5 THEN '1234567' ELSE '0000007' END, 'DCT \"a\",b', '', "
            "CASE WHEN i % 13 THEN '151017' ELSE 'XX' END, 'UFN' FROM n;"
            // Times no import stores: NULL, a number, a text that is no time.
            "UPDATE cs SET eobt = NULL WHERE linha = 7; UPDATE cs SET eobt = 2415019.25 WHERE "
            "linha = 8; UPDATE cs SET eobt = 'xx' WHERE linha = 10");
    }
    const Store store = OpenFlightStore(dir / Store::kFileName);
    const sys_days wednesday = sys_days(year(2025) / November / 5);
    struct Case {
        std::vector<std::string> options;
        TimeView view;
        bool timetable;
    };
    const std::vector<Case> cases = {
        {{"--fuso", "3", "tipo", "B73"}, TimeView(3), false},
        {{"--fuso", "-3", "--hora", "aerodromo", "--data", "2025-11-05", "tipo", "B73"},
         TimeView(-3, TimeMode::Aerodromo, wednesday),
         false},
        {{"--fuso", "14", "timetable", "SBSP"}, TimeView(14), true},
        {{"--fuso", "0", "--data", "2025-11-05", "timetable", "SBSP"},
         TimeView(0, TimeMode::Fuso, wednesday),
         true},
        {{"--fuso", "3", "tipo", "ZZZ"}, TimeView(3), false}};
    for (const Case& c : cases) {
        const TimetableInput sbsp{"SBSP", {}, {}, TimetableDay::All};
        const ResultSet whole =
            c.timetable ? RunTimetable(store, sbsp, c.view)
                        : RunSearch(store, {SearchKind::Type, c.options.back(), {}}, c.view);
        if (!whole.empty()) {
            ASSERT_GT(whole.rowCount(), std::size_t{1} << 16) << "one chunk only";
        }
        std::string json;
        for (const char* format : {"json", "tsv", "csv"}) {
            std::vector<std::string> args = {"--resultado", format};
            args.insert(args.end(), c.options.begin(), c.options.end());
            SCOPED_TRACE(fmt::format("{}", fmt::join(args, " ")));
            const std::string expected = WrittenOneByOne(
                whole, format, c.timetable ? TimetableLayout(false) : FlightLayout(false));
            const testing::CliOutcome run = testing::RunCli(dir.path(), args);
            EXPECT_EQ(run.status, whole.empty() ? cli::kNothingFound : cli::kDone);
            EXPECT_TRUE(run.out == expected) << "the bytes differ";
            if (json.empty()) json = run.err;
            EXPECT_EQ(run.err, json);
        }
        // A temporary folder that is not there: the rows are read in their order instead.
        {
            const char* was = std::getenv("TMPDIR");
            const std::string kept = was ? was : "";
            setenv("TMPDIR", (dir / "absent").c_str(), 1);
            std::vector<std::string> args = {"--resultado", "tsv"};
            args.insert(args.end(), c.options.begin(), c.options.end());
            const testing::CliOutcome run = testing::RunCli(dir.path(), args);
            if (was)
                setenv("TMPDIR", kept.c_str(), 1);
            else
                unsetenv("TMPDIR");
            EXPECT_EQ(run.status, whole.empty() ? cli::kNothingFound : cli::kDone) << run.err;
            EXPECT_TRUE(run.out ==
                        WrittenOneByOne(whole, "tsv",
                                        c.timetable ? TimetableLayout(false) : FlightLayout(false)))
                << "the bytes differ without a temporary folder";
            EXPECT_EQ(run.err, json);
        }
        if (c.view.mode == TimeMode::Aerodromo) {
            EXPECT_NE(json.find("EAAJ"), std::string::npos) << json;
        }
        if (c.view.date) {
            EXPECT_NE(json.find(cli::kUnreadableDates), std::string::npos) << json;
        }
    }
}

// A route search narrowed to a few thousand flights is formatted on the threads that read its
// parts, then gathered in their merged order a piece at a time (more than two pieces here) and
// written in order: the bytes of the rows written one by one, ties of numbers that differ in
// case, a number that is not text and an empty result included; its notes too.
TEST(ChunkedCli, ANarrowedRouteSearchFormattedInItsParts) {
    TempDir dir;
    {
        Store store = NewStore(dir / Store::kFileName);
        store.ExecuteScript(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 54000) "
            "INSERT INTO cs (voo, tipo, dep, dest, eobt, eet, dias, rota, obs, desde, ate) "
            "SELECT CASE i % 4 WHEN 0 THEN 'glo' ELSE 'GLO' END || (i % 13), 'B738/M', "
            "CASE WHEN i % 5 THEN 'SBCT' ELSE 'EAAJ' END, 'SBSP', "
            "printf('1899-12-30 %02d:%02d:00', (i / 7) % 24, i % 60), '1899-12-30 01:10:00', "
            "'1234567', CASE WHEN i % 6 = 0 THEN 'DCT UR48 \"a\",b' ELSE 'DCT NAXOP' END, '', "
            "CASE WHEN i % 7 THEN '151017' ELSE 'XX' END, 'UFN' FROM n;"
            "UPDATE cs SET voo = NULL WHERE linha = 3; UPDATE cs SET voo = X'474C4F31' WHERE "
            "linha = 6; UPDATE cs SET voo = 12 WHERE linha = 9");
        Store::Transaction t(store);
        RebuildRouteTerms(store);
        t.Commit();
    }
    const Store store = OpenFlightStore(dir / Store::kFileName);
    static_assert(9000 > 2 * kGatheredRows, "more than two pieces gathered");
    // "b UR48": words of the 9,000 flights, a text none of them holds.
    for (const char* text : {"UR48", "b UR48"}) {
        const ResultSet whole = RunSearch(store, {SearchKind::Route, text, {}}, 3);
        EXPECT_EQ(whole.rowCount(), std::string(text) == "UR48" ? 9000u : 0u);
        for (const char* format : {"tsv", "csv", "json"}) {
            SCOPED_TRACE(std::string(text) + ", " + format);
            const std::string expected = WrittenOneByOne(whole, format);
            const testing::CliOutcome run =
                testing::RunCli(dir.path(), {"--fuso", "3", "--resultado", format, "rota", text});
            EXPECT_EQ(run.status, whole.empty() ? cli::kNothingFound : cli::kDone);
            EXPECT_TRUE(run.out == expected) << "the bytes differ";
        }
    }
    // The aerodromes without a zone and the unreadable dates, told as the rows held whole (JSON)
    // tell them.
    const std::vector<std::string> notes = {"--hora",     "aerodromo", "--data",
                                            "2025-11-05", "rota",      "UR48"};
    std::vector<std::string> json = {"--resultado", "json"};
    json.insert(json.end(), notes.begin(), notes.end());
    const testing::CliOutcome tsv = testing::RunCli(dir.path(), notes);
    EXPECT_EQ(tsv.status, cli::kDone);
    EXPECT_NE(tsv.err.find("EAAJ"), std::string::npos) << tsv.err;
    EXPECT_EQ(tsv.err, testing::RunCli(dir.path(), json).err);
}

}  // namespace
}  // namespace rpl
