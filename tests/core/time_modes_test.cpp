// The second time mode (each time local at its aerodrome) and the date filter, on the searches,
// the timetable and the draw.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>

#include "core/planning/operating_date.h"
#include "core/queries/draw.h"
#include "core/queries/projection.h"
#include "core/queries/searches.h"
#include "core/queries/timetable.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using namespace std::chrono;
using testing::AddFlight;
using testing::Flight;
using testing::TempDir;

// The parts are not checked: Day(2026, 2, 30) would quietly become 2 March, so pass dates that
// exist.
sys_days Day(int y, unsigned m, unsigned d) { return sys_days(year(y) / month(m) / day(d)); }

// Googletest builds a new fixture for each test, so the flights one test adds are not seen by the
// next.
class TimeModes : public ::testing::Test {
  protected:
    // Must stay above the store: the store's path is built from it, and members are destroyed in
    // reverse order, so the directory outlives the open store.
    TempDir dir;
    Store store = testing::NewStore(dir / "cs.sss");

    // The view also accepts a plain number, as in Od("SBGR", "NZAA", 3), which stands for the fuso
    // mode at that fuso without a date.
    ResultSet Od(const char* dep, const char* dest, const TimeView& view) {
        return RunSearch(store, {SearchKind::OriginDestination, dep, dest, {}}, view);
    }
};

TEST(StoredTimeFunctions, AgreeWithTheEnginesOwnFormatting) {
    TempDir dir;
    const Store store = testing::NewStore(dir / "cs.sss");
    // Stored times carry a date counted from 1899-12-30, so the list has days before and after it,
    // and one text without seconds.
    for (const char* t : {"1899-12-30 00:00:00", "1899-12-30 23:59:00", "1899-12-31 01:30:00",
                          "1900-01-01 10:05:00", "1899-12-29 22:00:00", "1899-12-30 10:30"}) {
        // The offsets push times over midnight both ways. 1899-12-31 01:30 at -3 becomes 22:30 on
        // the 30th, so the clock text and the day both change.
        for (int hours : {-14, -3, 0, 2, 13}) {
            SCOPED_TRACE(std::string(t) + " " + std::to_string(hours));
            const std::string mine = store.QueryText("SELECT rpl_hhmm(?, ?)",
                                                     {std::int64_t{hours * 3600}, std::string(t)});
            const std::string engine =
                store.QueryText("SELECT strftime('%H:%M', ?, ?)",
                                {std::string(t), std::to_string(hours) + " hours"});
            EXPECT_EQ(mine, engine);
            // rpl_shift gives the whole days between 1899-12-30 and the date after the offset.
            // 1899-12-29 22:00 gives 0 at +2, where it reaches midnight, and -1 at -3.
            const std::int64_t shift = store.QueryInt("SELECT rpl_shift(?, ?)",
                                                      {std::int64_t{hours * 3600}, std::string(t)});
            const std::int64_t engineShift =
                store.QueryInt("SELECT julianday(date(?, ?)) - julianday('1899-12-30')",
                               {std::string(t), std::to_string(hours) + " hours"});
            EXPECT_EQ(shift, engineShift);
        }
    }
    // With a third argument the two times of day are added and wrapped: 10:00 and 15:30 make
    // 25:30, shown as 01:30.
    EXPECT_EQ(store.QueryText("SELECT rpl_hhmm(0, '1899-12-30 10:00:00', '1899-12-30 15:30:00')"),
              "01:30");
    // Unreadable text and NULL both give NULL, not an error or a made-up time; coalesce turns that
    // into a text that can be compared.
    EXPECT_EQ(store.QueryText("SELECT coalesce(rpl_hhmm(0, 'garbage'), 'NULL')"), "NULL");
    EXPECT_EQ(store.QueryText("SELECT coalesce(rpl_hhmm(0, NULL), 'NULL')"), "NULL");
}

// The fuso mode's times, formatted from the stored text where it can, are strftime's texts for
// every stored value: the import's, a hand edit's, garbage, numbers.
TEST(StoredTimeFunctions, FusoTimesAreStrftimesWhateverTheStoredValue) {
    TempDir dir;
    const Store store = testing::NewStore(dir / "cs.sss");
    // These are SQL literals, quotes included, and are pasted into the query. That way NULL and
    // the bare numbers keep their own type instead of arriving as text; strftime takes such
    // numbers as Julian days.
    const char* values[] = {"NULL",
                            "''",
                            "'xx'",
                            "'10:30'",
                            "'10:30:59'",
                            "'1899-12-30 10:30'",
                            "'1899-12-30 10:30:00'",
                            "'1899-12-30 23:59:59'",
                            "'1899-12-31 00:10:00'",
                            "'1899-12-30 24:00:00'",
                            "'1899-12-30 24:59:00'",
                            "'1899-12-30 25:00:00'",
                            "'1899-12-30 10:60:00'",
                            "'1899-12-30 10:30:60'",
                            "'1899-12-30 10:29:59.9996'",
                            "'1899-12-30T10:30:00'",
                            "'1899-12-30 10:30:00Z'",
                            "' 1899-12-30 10:30:00'",
                            "'1899-02-30 10:00:00'",
                            "'1899-13-01 10:00:00'",
                            "'1899-00-10 10:00:00'",
                            "'2026-03-04 00:00:00'",
                            "'0000-01-01 00:30:00'",
                            "'9999-12-31 20:00:00'",
                            "'9999-12-31 23:30:00'",
                            "2415019",
                            "2415019.75"};
    const char* durations[] = {
        "NULL",    "'1899-12-30 01:30:00'", "'1899-12-30 23:59:00'", "'1899-12-30 24:00:00'",
        "'01:30'", "'9999-12-31 23:00:00'"};
    // The expressions under test name cs.eobt and cs.eet, so the two literals are wrapped in a
    // subquery called cs with those columns, and no table is needed. ifnull makes a NULL result
    // comparable: both sides must be NULL for the same inputs.
    const auto text = [&](const std::string& expression, const char* eobt, const char* eet) {
        return store.QueryText(
            fmt::format("SELECT ifnull({}, 'NULL') FROM (SELECT {} AS eobt, {} "
                        "AS eet) AS cs",
                        expression, eobt, eet));
    };
    for (const char* eobt : values) {
        EXPECT_EQ(text(DurationSql("cs.eobt"), eobt, "NULL"),
                  text("strftime('%H:%M', cs.eobt)", eobt, "NULL"))
            << eobt;
        for (int fuso : {-14, -3, 0, 3, 5, 14}) {
            // Fuso counts hours behind UTC, so its sign is turned: fuso 3 gives '-3 hours'. The +
            // in the format writes a sign for the other direction and for zero too.
            const std::string modifier = fmt::format("'{:+d} hours'", -fuso);
            EXPECT_EQ(text(LocalTimeSql("cs.eobt", fuso), eobt, "NULL"),
                      text("strftime('%H:%M', cs.eobt, " + modifier + ")", eobt, "NULL"))
                << eobt << " at fuso " << fuso;
            // Each stored time is a date near 1899-12-30, so its unixepoch is its seconds of the
            // day minus 2209161600. Adding two of them takes that distance off twice, and the
            // constant puts it back once. For 10:30 plus 01:30 this leaves 12:00 on 1899-12-30,
            // which is 09:00 at fuso 3. Some durations carry another date or none, so whole days
            // have to be handled as the engine does.
            for (const char* eet : durations)
                EXPECT_EQ(text(LocalArrivalSql(fuso), eobt, eet),
                          text("strftime('%H:%M', unixepoch(cs.eobt) + unixepoch(cs.eet) + "
                               "2209161600, 'unixepoch', " +
                                   modifier + ")",
                               eobt, eet))
                    << eobt << " + " << eet << " at fuso " << fuso;
        }
    }
    // The fast form is the one that runs for the import's times.
    EXPECT_EQ(store.QueryText("SELECT rpl_hhmm_strict(-10800, '1899-12-30 01:00:00')"), "22:00");
    // NULL here only means that the strict form declines the value. Hour 24 is also in the list
    // above, where DurationSql and LocalTimeSql must still give strftime's own answer for it.
    EXPECT_EQ(store.QueryText("SELECT ifnull(rpl_hhmm_strict(0, '1899-12-30 24:00:00'), 'NULL')"),
              "NULL");
}

TEST_F(TimeModes, EachEndLocalAcrossMidnightAndTheDateLine) {
    // Sao Paulo (-3) 22:00 local = 01:00 UTC; 12 h to Auckland: 13:00 UTC = 01:00 next day in
    // its winter (+12), 02:00 in its summer (+13).
    AddFlight(store, {.voo = "LAN0800",
                      .dep = "SBGR",
                      .dest = "NZAA",
                      .eobt = "01:00",
                      .eet = "12:00",
                      .dias = "1234567"});
    // The same flight is asked for on three dates, because the date decides which offset holds at
    // each end. In November 2017 São Paulo is at -2 and Auckland at +13, so 01:00 UTC shows as
    // 23:00 and 13:00 UTC as 02:00.
    const struct {
        sys_days date;
        const char *eobt, *chegada;
    } cases[] = {{Day(2026, 6, 26), "22:00", "01:00"},
                 {Day(2026, 1, 10), "22:00", "02:00"},
                 {Day(2017, 11, 15), "23:00", "02:00"}};  // Brazil's summer time in 2017
    for (const auto& c : cases) {
        // The 3 is only the fallback here, as both aerodromes have a zone. The 2017 row proves it:
        // at fuso 3 the departure would read 22:00.
        const TimeView view(3, TimeMode::Aerodromo, c.date);
        const ResultSet rows = Od("SBGR", "NZAA", view);
        ASSERT_EQ(rows.rowCount(), 1u);
        EXPECT_EQ(rows.value(0, "eobt"), c.eobt);
        // A duration is not a time of day, so no mode shifts it.
        EXPECT_EQ(rows.value(0, "eet"), "12:00");
        EXPECT_EQ(rows.value(0, "chegada"), c.chegada);
    }
    // The plain mode is untouched: both ends at Fuso.
    const ResultSet fuso = Od("SBGR", "NZAA", 3);
    // One offset serves both ends: 01:00 UTC becomes 22:00 and 13:00 UTC becomes 10:00.
    EXPECT_EQ(fuso.value(0, "eobt"), "22:00");
    EXPECT_EQ(fuso.value(0, "chegada"), "10:00");
}

TEST_F(TimeModes, AnAerodromeWithoutZoneFallsBackToFuso) {
    AddFlight(store,
              {.voo = "ABC0001", .dep = "XX99", .dest = "SBEG", .eobt = "12:00", .eet = "02:00"});
    // The fallback is decided for each end on its own. XX99 has no zone and uses fuso 2, so 12:00
    // becomes 10:00. The arrival at 14:00 UTC uses Manaus time and is 10:00 as well; at fuso 2 it
    // would be 12:00.
    const ResultSet rows = Od("XX99", "SBEG", TimeView(2, TimeMode::Aerodromo, Day(2026, 6, 26)));
    ASSERT_EQ(rows.rowCount(), 1u);
    EXPECT_EQ(rows.value(0, "eobt"), "10:00");
    EXPECT_EQ(rows.value(0, "chegada"), "10:00");  // Manaus, -4
}

TEST_F(TimeModes, TheTimetableListsAFlightUnderTheLocalWeekday) {
    // Leaves SBGR on Friday 23:15 local, which is Saturday 02:15 UTC: dias says Saturday.
    AddFlight(store, {.voo = "GLO1000",
                      .dep = "SBGR",
                      .dest = "SBEG",
                      .eobt = "02:15",
                      .eet = "03:30",
                      .dias = "0000060"});
    // FillHora runs for an aerodrome before its timetable is asked for, and again below when the
    // test moves on to SBEG.
    FillHora(store, "SBGR");
    const auto listed = [&](TimetableDay day, const TimeView& view) {
        return RunTimetable(store, {"SBGR", {}, {}, day}, view).rowCount();
    };
    // No date is given, so validity plays no part and the weekday alone decides what is listed.
    const TimeView local(3, TimeMode::Aerodromo, std::nullopt);
    EXPECT_EQ(listed(TimetableDay::Sex, local), 1u);
    EXPECT_EQ(listed(TimetableDay::Sab, local), 0u);
    // In fuso mode the weekday is the one written in dias, Saturday, although the departure at
    // fuso 3 falls late on Friday.
    EXPECT_EQ(listed(TimetableDay::Sab, 3), 1u) << "fuso mode keeps its rule";
    EXPECT_EQ(listed(TimetableDay::Sex, 3), 0u);
    // At Manaus it arrives 05:45 UTC = 01:45 Saturday local.
    FillHora(store, "SBEG");
    // A row mixes two clocks: Horario is the arrival, local at the aerodrome of the timetable,
    // while eobt stays local at SBGR. The departure on Friday evening is therefore listed here
    // under Saturday.
    const auto atManaus = RunTimetable(store, {"SBEG", {}, {}, TimetableDay::Sab}, local);
    ASSERT_EQ(atManaus.rowCount(), 1u);
    EXPECT_EQ(atManaus.value(0, "Horario"), "01:45");
    EXPECT_EQ(atManaus.value(0, "eobt"), "23:15");
}

TEST_F(TimeModes, TheDateFilterAtTheEdgesOfValidity) {
    // Valid Thu 25 Jun to Wed 1 Jul 2026, every day but Sunday; 12:00 UTC.
    AddFlight(store, {.voo = "AAA0001",
                      .dep = "SBGR",
                      .dest = "SBEG",
                      .eobt = "12:00",
                      .dias = "1234560",
                      .desde = "250626",
                      .ate = "010726"});
    // Starts the day after AAA0001 ends, so 1 and 2 July show that both limits are inclusive. UFN
    // leaves the end open.
    AddFlight(store, {.voo = "AAA0002",
                      .dep = "SBGR",
                      .dest = "SBEG",
                      .eobt = "12:00",
                      .dias = "1234567",
                      .desde = "020726",
                      .ate = "UFN   "});
    // Read day first, 261301 would be month 13. The other limit does read, as 26 December 2031,
    // but one unreadable limit is enough for the dates not to restrict the flight, so it appears
    // on every date below.
    AddFlight(store, {.voo = "AAA0003",
                      .dep = "SBGR",
                      .dest = "SBEG",
                      .eobt = "12:00",
                      .dias = "1234567",
                      .desde = "261301",
                      .ate = "261231"});  // year first
    // 23:30 local on Wed 1 Jul is Thu 2 Jul 02:30 UTC: the day AAA0004 is valid and flies.
    AddFlight(store, {.voo = "AAA0004",
                      .dep = "SBGR",
                      .dest = "SBEG",
                      .eobt = "02:30",
                      .dias = "0004000",
                      .desde = "020726",
                      .ate = "020726"});
    // Cuts "AAA0001" down to "001" and joins the rows in the order they come, so the expected
    // texts check the order as well as the selection.
    const auto flying = [&](sys_days date, TimeMode mode) {
        std::string out;
        const ResultSet rows = Od("SBGR", "SBEG", TimeView(3, mode, date));
        for (std::size_t r = 0; r < rows.rowCount(); ++r)
            out += std::string(rows.value(r, "voo")).substr(4) + " ";
        return out;
    };
    // SBGR is at -3 on these dates, the same as fuso 3, so both modes must pick the same flights.
    // The date asked for is the local day of departure in either mode, and it is turned into the
    // UTC day before validity and dias are looked at.
    for (TimeMode mode : {TimeMode::Fuso, TimeMode::Aerodromo}) {
        SCOPED_TRACE(TimeModeText(mode));
        EXPECT_EQ(flying(Day(2026, 6, 24), mode), "003 ");  // before; the unreadable is kept
        EXPECT_EQ(flying(Day(2026, 6, 25), mode), "001 003 ");
        // Inside AAA0001's validity, but its dias has 0 in the seventh place.
        EXPECT_EQ(flying(Day(2026, 6, 28), mode), "003 ");  // a Sunday
        EXPECT_EQ(flying(Day(2026, 7, 1), mode), "001 003 004 ");
        // AAA0004 is gone although 2 July is its only valid day: 23:30 local on the 2nd is already
        // 3 July in UTC.
        EXPECT_EQ(flying(Day(2026, 7, 2), mode), "002 003 ");
        EXPECT_EQ(flying(Day(2031, 1, 1), mode), "002 003 ");  // UFN
    }
    // The draw keeps to the date as well.
    DrawRandom random(7);
    // Only AAA0001 and AAA0003 fly on 25 June. Which of them is drawn is left open; the other two
    // must not turn up in any of the five draws made from one generator.
    for (int i = 0; i < 5; ++i) {
        const DrawOutcome drawn =
            RunDraw(store, "", TimeView(3, TimeMode::Fuso, Day(2026, 6, 25)), random);
        ASSERT_EQ(drawn.rows.rowCount(), 1u);
        EXPECT_NE(drawn.rows.value(0, "voo"), "AAA0002");
        EXPECT_NE(drawn.rows.value(0, "voo"), "AAA0004");
    }
    // A timetable by the date at its aerodrome.
    FillHora(store, "SBGR");
    // The same three flights as the search for 1 July. TimetableDay::All sets no weekday, so the
    // date alone leaves AAA0002 out.
    EXPECT_EQ(RunTimetable(store, {"SBGR", {}, {}, TimetableDay::All},
                           TimeView(3, TimeMode::Aerodromo, Day(2026, 7, 1)))
                  .rowCount(),
              3u);
}

TEST(OperatingDate, ReadsDayFirstDatesAndIcaoDays) {
    EXPECT_EQ(ReadRplDate("250626"), Day(2026, 6, 25));
    EXPECT_EQ(ReadRplDate("290224"), Day(2024, 2, 29));
    // In turn: a day February lacks, month 13, the open-end mark, a short text, a letter among the
    // digits, and nothing at all.
    for (const char* bad : {"300226", "261301", "UFN   ", "2506", "25062X", ""})
        EXPECT_FALSE(ReadRplDate(bad)) << bad;
    EXPECT_TRUE(IsOpenEnd("UFN   "));
    // The open end counts as readable, and is recognised without its padding too.
    EXPECT_TRUE(DatesReadable("250626", "UFN"));
    // The first reads as 7 January 2001 and the second has month 13; one bad date spoils the pair.
    EXPECT_FALSE(DatesReadable("070101", "071331"));
    // 2026-06-29 is a Monday: digit 1.
    EXPECT_TRUE(OperatesOn("250626", "010726", "1000000", Day(2026, 6, 29)));
    // Each weekday has its own place in dias, Monday first, and 0 there means no flight on that
    // day.
    EXPECT_FALSE(OperatesOn("250626", "010726", "0234567", Day(2026, 6, 29)));
    // Every weekday flies, so only the end of validity on 1 July can refuse this.
    EXPECT_FALSE(OperatesOn("250626", "010726", "1234567", Day(2026, 7, 2)));
    // Unreadable dates do not restrict the flight, but dias still does, as the next line shows.
    EXPECT_TRUE(OperatesOn("bad", "bad", "1234567", Day(2026, 7, 2)));
    EXPECT_FALSE(OperatesOn("bad", "bad", "0000000", Day(2026, 7, 2)));
    // The second argument is today's date. It matters only for "hoje" and "amanha", the latter
    // stepping over the end of the year; a written date ignores it.
    EXPECT_EQ(ParseDateOption("2026-06-26", Day(2020, 1, 1)), Day(2026, 6, 26));
    EXPECT_EQ(ParseDateOption("hoje", Day(2026, 12, 31)), Day(2026, 12, 31));
    EXPECT_EQ(ParseDateOption("amanha", Day(2026, 12, 31)), Day(2027, 1, 1));
    EXPECT_FALSE(ParseDateOption("2026-6-26", Day(2020, 1, 1)));
}

}  // namespace
}  // namespace rpl
