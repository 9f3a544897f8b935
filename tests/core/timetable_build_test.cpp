/*
 * Checks the build of all timetables in one go against a slow reference that fills and reads one
 * aerodrome at a time. Two stores get the same flights, each is built in its own way, and the
 * dumped tables must agree in content and order. A second test pins exact rows and counts for Fuso
 * 3, and a third covers a store without flights.
 */
#include <gtest/gtest.h>

#include "core/output/timetable_build.h"
#include "core/queries/timetable.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::AddFlight;
using testing::Flight;
using testing::NewStore;
using testing::TempDir;

// Flattens a result into one string, with "|" after each value and a line end after each row, so a
// whole table can be compared at once and a failure shows the rows.
std::string Dump(const Store& s, const char* sql) {
    const ResultSet rs = s.Query(sql);
    std::string out;
    for (std::size_t r = 0; r < rs.rowCount(); ++r) {
        for (std::size_t c = 0; c < rs.columnCount(); ++c) out += std::string(rs.value(r, c)) + "|";
        out += "\n";
    }
    return out;
}

// Building one aerodrome after the other, as the timetable page does for one: the reference the
// set-based build must match row for row.
void BuildOneByOne(Store& s, int fuso) {
    const ResultSet list = s.Query("SELECT DISTINCT dest FROM cs ORDER BY dest ASC");
    for (std::size_t i = 0; i < list.rowCount(); ++i) {
        const std::string x(list.value(i, 0));
        // A code of fewer than four characters gets no timetable, though it was counted in the
        // list; SBC is such a code.
        if (x.size() < 4) continue;
        // RunTimetable depends on the hora values written here, and the next aerodrome overwrites
        // them, so the two calls must stay paired inside the loop.
        FillHora(s, x);
        const ResultSet t = RunTimetable(s, {x, {}, {}, TimetableDay::All}, fuso);
        for (std::size_t r = 0; r < t.rowCount(); ++r) {
            // The timetable gives times as HH:MM, while the table stores a full date and time.
            // "07:00" becomes "1899-12-30 07:00:00", so an arrival after midnight is also stored
            // on the base day.
            auto time = [&](const char* c) {
                return "1899-12-30 " + std::string(t.value(r, c)) + ":00";
            };
            auto text = [&](const char* c) { return std::string(t.value(r, c)); };
            s.Execute("INSERT INTO timetable VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                      {x, time("Horario"), text("voo"), text("dep"), text("dest"), text("tipo"),
                       text("rota"), text("vel"), text("fl"), time("eobt"), time("eet"),
                       text("dias"), text("obs"), text("desde"), text("ate")});
        }
    }
}

void AddFlights(Store& s) {
    auto add = [&](const char* voo, const char* dep, const char* dest, const char* eobt,
                   const char* eet) {
        AddFlight(s, {.voo = voo, .dep = dep, .dest = dest, .eobt = eobt, .eet = eet});
    };
    add("GLO1001", "SBRJ", "SBSP", "10:00", "01:00");
    add("GLO1002", "SBSP", "SBRJ", "01:30", "00:50");  // 22:30 local at SBSP
    add("TAM3001", "SBGR", "SBPA", "23:00", "02:00");  // arrives on the next day
    add("AZU4001", "SBKP", "SBKP", "12:00", "00:30");  // leaves and returns: listed once
    add("AZU4002", "SBKP", "SBC", "08:00", "01:00");   // a three-letter destination
    add("PTB2001", "SBCT", "SBGR", "09:15", "01:05");  // SBCT is only ever a departure
    add("GLO1003", "SBPA", "SBSP", "23:59", "01:01");
    add("TAM3002", "SBSP", "SBGR", "10:00", "00:20");  // same minute as GLO1001 at SBSP
}

TEST(TimetableBuild, MatchesBuildingOneAerodromeAfterTheOther) {
    for (int fuso : {0, 3, -2}) {
        SCOPED_TRACE("fuso " + std::to_string(fuso));
        TempDir dir;
        Store set = NewStore(dir / "set.sss");
        Store loop = NewStore(dir / "loop.sss");
        AddFlights(set);
        AddFlights(loop);
        for (int run = 0; run < 2; ++run) {  // a second build appends a second, complete set
            const TimetableBuild b = BuildAllTimetables(set, fuso);
            BuildOneByOne(loop, fuso);
            // The flights have six distinct destinations, and SBSP sorts last among them. Its
            // timetable has four rows: GLO1001 and GLO1003 arriving, GLO1002 and TAM3002
            // departing.
            EXPECT_EQ(b.aerodromes, 6u);  // SBC is listed, though it gets no timetable
            ASSERT_TRUE(b.last.has_value());
            EXPECT_EQ(*b.last, "SBSP");
            EXPECT_EQ(b.lastTimetable.rowCount(), 4u);
        }
        // Ordering by rowid compares the order of insertion as well as the values.
        EXPECT_EQ(Dump(set, "SELECT * FROM timetable ORDER BY rowid"),
                  Dump(loop, "SELECT * FROM timetable ORDER BY rowid"));
        // The build also leaves hora filled in the flights, and what remains there must equal what
        // the loop leaves after its last aerodrome.
        EXPECT_EQ(Dump(set, "SELECT linha, hora FROM cs ORDER BY linha"),
                  Dump(loop, "SELECT linha, hora FROM cs ORDER BY linha"));
    }
}

TEST(TimetableBuild, RowsOfAFlightBetweenTwoListedAerodromes) {
    TempDir dir;
    Store s = NewStore(dir / "cs.sss");
    AddFlights(s);
    const TimetableBuild b = BuildAllTimetables(s, 3);
    // SBGR has 3 rows, SBKP 2, SBPA 2, SBRJ 2 and SBSP 4.
    EXPECT_EQ(b.rowsAppended, 13u);
    // GLO1001 SBRJ 10:00 -> SBSP 11:00 UTC: 07:00 at SBRJ, 08:00 at SBSP, local time
    EXPECT_EQ(Dump(s, "SELECT localidade, horario, eobt, eet FROM timetable WHERE voo = 'GLO1001'"),
              "SBRJ|1899-12-30 07:00:00|1899-12-30 07:00:00|1899-12-30 01:00:00|\n"
              "SBSP|1899-12-30 08:00:00|1899-12-30 07:00:00|1899-12-30 01:00:00|\n");
    EXPECT_EQ(Dump(s, "SELECT count(*) FROM timetable WHERE voo = 'AZU4001'"), "1|\n");
    // SBC is too short a code, and SBCT is never a destination, so neither gets a timetable of its
    // own.
    EXPECT_EQ(Dump(s, "SELECT count(*) FROM timetable WHERE localidade IN ('SBC', 'SBCT')"),
              "0|\n");
    EXPECT_EQ(AerodromeCountText(b.aerodromes), "Número de registros encontrados :6");
    EXPECT_EQ(BuildFoundText(b.lastTimetable.rowCount()), "Número de vôos encontrados :4");
}

TEST(TimetableBuild, EmptyStoreBuildsNothing) {
    TempDir dir;
    Store s = NewStore(dir / "cs.sss");
    const TimetableBuild b = BuildAllTimetables(s, 3);
    EXPECT_EQ(b.aerodromes, 0u);
    EXPECT_FALSE(b.last.has_value());
    EXPECT_EQ(Dump(s, "SELECT count(*) FROM timetable"), "0|\n");
}

}  // namespace
}  // namespace rpl
