// The combined search against the same criteria applied in plain C++ to every flight read raw;
// the cells a pilot reads; the departures after an arrival; the paged result and its sort.
#include <gtest/gtest.h>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <algorithm>
#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include "core/queries/flight_text_functions.h"
#include "core/queries/plan_search.h"
#include "core/store/derived.h"
#include "support/plan_filter.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using namespace std::chrono;
using testing::AddFlight;
using testing::NewStore;
using testing::TempDir;

// Sat 27/06/2026 and the days around it.
constexpr sys_days kFri{year(2026) / June / 26};
constexpr sys_days kSat{year(2026) / June / 27};

// Each test gets a fresh store holding the ten flights added in SetUp, so the index drops, the
// journal mode and the other changes one test makes do not reach the next. The flights are shared
// data: their times, days, distances and order are picked up by expectations in several tests, so
// a changed field must be traced through all of them.
class PlanSearch : public ::testing::Test {
  protected:
    // Declared before the store, which is opened at a path inside it: members are built in this
    // order and destroyed in the reverse, so the store goes before its directory.
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");

    // The order of these calls gives the linha numbers, and linha decides between flights with
    // equal local times. A new flight belongs at the end, and it still changes the unfiltered
    // results and the lists of sorted cells.
    void SetUp() override {
        // linha 1..10
        AddFlight(store, {.voo = "GLO1001",
                          .dep = "SBGR",
                          .dest = "SBRJ",
                          .eobt = "10:00",
                          .eet = "00:55",
                          .tipo = "B738/M",
                          .rota = "DCT UZ10 EDMUP",
                          .dias = "1234567",
                          .desde = "250626",
                          .ate = "010726"});
        // Flies on Wednesdays by UTC, the third digit of dias. Its 01:00 UTC is 22:00 on Tuesday
        // at UTC−3, which makes it the one flight in the window 22:00-22:00. Its 01:30 of elapsed
        // time sits exactly on the limit of the elapsed time case.
        AddFlight(store, {.voo = "GLO1002",
                          .dep = "SBGR",
                          .dest = "SBPA",
                          .eobt = "01:00",
                          .eet = "01:30",
                          .tipo = "B38M/M",
                          .rota = "UZ38 VUKMO",
                          .dias = "0030000",
                          .desde = "250626",
                          .ate = "010726"});
        // Leaves at 20:30 at UTC−3 and takes 03:50, so it lands at 00:20 on the next local day.
        // Its validity has no end date; UFN is padded to the six characters of a date.
        AddFlight(store, {.voo = "ACN2001",
                          .dep = "SBSP",
                          .dest = "SBEG",
                          .eobt = "23:30",
                          .eet = "03:50",
                          .tipo = "A320/M",
                          .rota = "UM540 UZ6 ISOPI",
                          .dias = "1234567",
                          .desde = "010626",
                          .ate = "UFN   "});
        // XXXX is no known aerodrome, so this flight has no distance: a distance limit must leave
        // it out, and a sort by distance puts it before the numbers.
        AddFlight(store, {.voo = "GLO1003",
                          .dep = "SBRJ",
                          .dest = "XXXX",
                          .eobt = "05:00",
                          .eet = "02:00",
                          .tipo = "B738/M",
                          .rota = "DCT",
                          .dias = "1234567",
                          .desde = "250626",
                          .ate = "010726"});
        AddFlight(store, {.voo = "ACN2002",
                          .dep = "SBEG",
                          .dest = "SBGR",
                          .eobt = "12:00",
                          .eet = "03:30",
                          .tipo = "A321/M",
                          .rota = "UZ6 DCT",
                          .dias = "0000067",
                          .desde = "270626",
                          .ate = "UFN   "});
        // Its days hold just Saturday, and 27/06 is the one Saturday from 25/06 to 30/06. 03:10
        // UTC is 00:10 at UTC−3, still the same Saturday, and the far end of the window
        // 21:10-00:10.
        AddFlight(store, {.voo = "GLO1004",
                          .dep = "SBPA",
                          .dest = "SBGR",
                          .eobt = "03:10",
                          .eet = "01:35",
                          .tipo = "B738/M",
                          .rota = "VUKMO UZ38",
                          .dias = "0000060",
                          .desde = "250626",
                          .ate = "300626"});
        // Flies from Monday to Friday, so after an arrival on a Friday night it must not be
        // offered for the Saturday.
        AddFlight(store, {.voo = "TAM3001",
                          .dep = "SBGR",
                          .dest = "SBSP",
                          .eobt = "21:00",
                          .eet = "00:40",
                          .tipo = "A319/M",
                          .rota = "UZ6 DCT",
                          .dias = "1234500",
                          .desde = "250626",
                          .ate = "010726"});
        // Its two ends lie in different offsets, which tells a view in each aerodrome's own time
        // from one with a single offset.
        AddFlight(store, {.voo = "TAP0083",
                          .dep = "LPPT",
                          .dest = "SBGR",
                          .eobt = "23:30",
                          .eet = "09:30",
                          .tipo = "A339/H",
                          .rota = "UN741 BUSEN",
                          .dias = "1234567",
                          .desde = "250626",
                          .ate = "010726"});
        // Leaves at 03:10 like GLO1004, so the two tie in local time and linha 6 must come before
        // linha 9. Its 01:40 is beyond the elapsed time limit of 01:30.
        AddFlight(store, {.voo = "GLO1006",
                          .dep = "SBSP",
                          .dest = "SBRB",
                          .eobt = "03:10",
                          .eet = "01:40",
                          .tipo = "B738/M",
                          .rota = "DCT",
                          .dias = "1234567",
                          .desde = "250626",
                          .ate = "010726"});
        // 00:10 UTC is 21:10 of the day before at UTC−3, the first minute of the window
        // 21:10-00:10.
        AddFlight(store, {.voo = "GLO1005",
                          .dep = "SBSP",
                          .dest = "SBGR",
                          .eobt = "00:10",
                          .eet = "00:30",
                          .tipo = "B38M/M",
                          .rota = "DCT",
                          .dias = "1234567",
                          .desde = "250626",
                          .ate = "010726"});
        // A whole route longer than the cut one: the word lies beyond the cut.
        store.ExecuteScript(
            "UPDATE cs SET rota_completa = rota_completa || ' NEGUS UZ24 BUPAK' "
            "WHERE voo = 'GLO1003'");
    }

    // Goes from the typed texts to the rows, as reading and running are separate steps. If the
    // texts are refused, the expectation records it and std::get then throws, so a test cannot go
    // on with criteria that were not read.
    ResultSet Plan(const PlanTexts& texts, const TimeView& view) {
        auto read = ReadPlanTexts(texts);
        EXPECT_TRUE(std::holds_alternative<PlanInput>(read));
        return RunPlan(store, std::get<PlanInput>(read), view);
    }
};

std::string Linhas(const ResultSet& rs) { return testing::Linhas(rs); }

// Each case is answered three ways: by a plain filter and sort over the raw flights, by the whole
// result without the time indexes, and by the paged result with them. All three must give the same
// linha numbers in the same order, so neither the way the query is carried out nor the presence of
// an index may show in the rows.
TEST_F(PlanSearch, KeepsWhatThePlainFilterKeepsInItsOrder) {
    struct Case {
        const char* what;
        // The criteria are given twice, as typed here and as plain values in ask. The expected
        // rows come from ask alone, so a mistake in reading the text cannot hide in both sides.
        PlanTexts texts;
        testing::PlanAsk ask;
        // Hours to subtract from UTC, so positive is west. With -3 the window 01:00-06:30 means
        // 22:00 to 03:30 UTC, and with 14 the window 20:00-01:00 means 10:00 to 15:00 UTC.
        int fuso = 3;
        std::optional<sys_days> date;
    };
    // Windows in ask are minutes of the local day with both ends in: 21:10-00:10 is 1270 to 10. A
    // start greater than the end means the window crosses midnight.
    const std::vector<Case> cases = {
        {"nothing asked: every flight", {}, {}},
        {"one origin", {.from = "SBGR"}, {.from = {"SBGR"}}},
        {"origins as typed, with blanks and small letters",
         {.from = " sbgr , SBSP"},
         {.from = {"SBGR", "SBSP"}}},
        {"destinations", {.to = "SBGR,SBEG"}, {.to = {"SBGR", "SBEG"}}},
        {"origin and destination",
         {.from = "SBGR", .to = "SBSP"},
         {.from = {"SBGR"}, .to = {"SBSP"}}},
        {"airline", {.airline = "acn"}, {.airline = "ACN"}},
        {"type pattern", {.type = "38M"}, {.type = "38M"}},
        {"window within a day", {.window = "06:00-08:00"}, {.window = {{360, 480}}}},
        {"window across midnight", {.window = "21:10-00:10"}, {.window = {{1270, 10}}}},
        {"window of one minute, both ends in",
         {.window = "22:00-22:00"},
         {.window = {{1320, 1320}}}},
        {"window at UTC", {.window = "23:00-02:00"}, {.window = {{1380, 120}}}, 0},
        {"window east of UTC, across UTC midnight",
         {.window = "01:00-06:30"},
         {.window = {{60, 390}}},
         -3},
        {"window across midnight, far west",
         {.window = "20:00-01:00"},
         {.window = {{1200, 60}}},
         14},
        {"elapsed time, its end in", {.maxEet = "01:30"}, {.maxEet = 90}},
        {"distance: unknown ends out", {.maxNm = "400"}, {.maxNm = 400}},
        {"route word anywhere in the whole route", {.route = "uz24"}, {.route = "UZ24"}},
        {"route word of several flights", {.route = "UZ6"}, {.route = "UZ6"}},
        {"date", {}, {.date = kSat}, 3, kSat},
        {"date at UTC", {}, {.date = kFri}, 0, kFri},
        {"everything at once",
         {.from = "SBGR,SBSP",
          .airline = "GLO",
          .type = "B3",
          .window = "21:00-23:59",
          .maxEet = "02:00",
          .maxNm = "900"},
         {.from = {"SBGR", "SBSP"},
          .airline = "GLO",
          .type = "B3",
          .window = {{1260, 1439}},
          .maxEet = 120,
          .maxNm = 900}},
        {"everything with a date",
         {.to = "SBGR", .maxEet = "04:00"},
         {.to = {"SBGR"}, .maxEet = 240, .date = kSat},
         3,
         kSat},
        {"nothing matches", {.from = "SBXX"}, {.from = {"SBXX"}}},
    };
    // Read once for all the cases: the loop below drops and adds indexes but leaves the rows
    // alone.
    const auto raw = testing::RawFlights(store);
    for (const Case& c : cases) {
        std::vector<testing::RawFlight> kept;
        for (const auto& f : raw)
            if (testing::Matches(f, c.ask, c.fuso)) kept.push_back(f);
        // The remainder of a negative number is negative in C++, hence the added day and the
        // second remainder. 00:10 with fuso 3 is 10 - 180 = -170, which becomes 1270, or 21:10.
        // 23:30 with fuso -3 is 1410 + 180 = 1590, which becomes 150, or 02:30.
        const auto local = [&](const testing::RawFlight& f) {
            return ((f.eobt - 60 * c.fuso) % 1440 + 1440) % 1440;
        };
        // Order by local departure, then by linha. It is the local time that counts: at UTC−3 the
        // flight of 03:10 UTC, 00:10 local, comes before the one of 01:00 UTC, 22:00 local.
        std::stable_sort(kept.begin(), kept.end(), [&](const auto& a, const auto& b) {
            if (local(a) != local(b)) return local(a) < local(b);
            return a.linha < b.linha;
        });
        std::string expected;
        for (const auto& f : kept) expected += std::to_string(f.linha) + " ";
        // Sorted by the engine, on a store without the indexes of the UTC times.
        {
            Store::Transaction t(store);
            // Needed in every round, since the round before ended with the indexes in place.
            testing::DropEveryTimeOrderIndex(store);
            t.Commit();
        }
        EXPECT_EQ(Linhas(Plan(c.texts, TimeView(c.fuso, TimeMode::Fuso, c.date))), expected)
            << c.what;
        // The same rows where the departure index gives their order without a sort.
        {
            Store::Transaction t(store);
            AddTimeOrderIndexes(store);
            store.ExecuteScript(TimeOrderIndexSql(kTypeOrderIndex));
            t.Commit();
        }
        // The window's paged result reads them so (a whole result is sorted in parts).
        ResultSet paged;
        // Runs on the same criteria and view as the whole result above, with no callbacks given.
        PagePlan(store, std::get<PlanInput>(ReadPlanTexts(c.texts)),
                 TimeView(c.fuso, TimeMode::Fuso, c.date), paged, {});
        EXPECT_EQ(Linhas(paged), expected) << c.what << ", in the index's order";
        // A case the fixture answers with no flight would not tell a filter from its absence.
        if (std::string(c.what) != "nothing matches") {
            EXPECT_FALSE(expected.empty()) << c.what;
        }
    }
}

// Narrows the result to the flight's airline, finds the flight by its voo and compares eight cells
// with what a pilot should read. The days and the validity must move with the local departure
// date, not just the times.
TEST_F(PlanSearch, ShowsEachFlightAsAPilotReadsIt) {
    struct Case {
        const char* voo;
        TimeView view;
        // partida_local, partida_utc, chegada_local, chegada_utc, eet, nm, dias, validade
        std::vector<std::string> cells;
    };
    // Each end is read in its own aerodrome's time. The date lies inside TAP0083's validity, 25/06
    // to 01/07.
    const TimeView aerodrome(3, TimeMode::Aerodromo, kFri);
    // The "+1" compares local dates of departure and arrival, and stands on the local arrival
    // alone: ACN2001 reaches 03:20 past UTC midnight without one. TAP0083 leaves at 20:30 and
    // lands at 06:00 +1 at UTC−3, but in the aerodromes' own times it leaves at 00:30 and lands at
    // 06:00 of the same date.
    const std::vector<Case> cases = {
        {"GLO1001",
         3,
         {"07:00", "10:00", "07:55", "10:55", "00:55", "186", "seg ter qua qui sex sáb dom",
          "25/06 a 01/07/2026"}},
        // 01:00 UTC on Wednesdays is Tuesday 22:00 at UTC−3: days and dates a day earlier.
        {"GLO1002",
         3,
         {"22:00", "01:00", "23:30", "02:30", "01:30", "468", "ter", "24/06 a 30/06/2026"}},
        {"GLO1002",
         0,
         {"01:00", "01:00", "02:30", "02:30", "01:30", "468", "qua", "25/06 a 01/07/2026"}},
        // Arrives on the next local day.
        {"ACN2001",
         3,
         {"20:30", "23:30", "00:20 +1", "03:20", "03:50", "1460", "seg ter qua qui sex sáb dom",
          "01/06/2026 até nova ordem"}},
        // No known destination: no distance.
        {"GLO1003",
         3,
         {"02:00", "05:00", "04:00", "07:00", "02:00", "", "seg ter qua qui sex sáb dom",
          "25/06 a 01/07/2026"}},
        // Leaves Lisbon after its midnight (UTC+1), lands in São Paulo before it (UTC−3).
        {"TAP0083",
         aerodrome,
         {"00:30", "23:30", "06:00", "09:00", "09:30", "4284", "seg ter qua qui sex sáb dom",
          "26/06 a 02/07/2026"}},
        {"TAP0083",
         3,
         {"20:30", "23:30", "06:00 +1", "09:00", "09:30", "4284", "seg ter qua qui sex sáb dom",
          "25/06 a 01/07/2026"}},
    };
    // In the order of Case::cells, which is matched to these names by position: the two must
    // change together.
    const char* fields[] = {"partida_local", "partida_utc", "chegada_local", "chegada_utc",
                            "eet",           "nm",          "dias",          "validade"};
    for (const Case& c : cases) {
        const ResultSet rs = Plan({.airline = std::string(c.voo).substr(0, 3)}, c.view);
        // Without this flag a flight missing from the result would pass, as no cell of it would be
        // compared.
        bool found = false;
        for (std::size_t r = 0; r < rs.rowCount(); ++r) {
            if (rs.value(r, "voo") != c.voo) continue;
            found = true;
            for (std::size_t i = 0; i < c.cells.size(); ++i)
                EXPECT_EQ(rs.value(r, fields[i]), c.cells[i]) << c.voo << " " << fields[i];
            EXPECT_EQ(rs.value(r, "empresa"), std::string(c.voo).substr(0, 3));
        }
        EXPECT_TRUE(found) << c.voo;
    }
    // The result's columns in the order a pilot reads them, and the whole route.
    const ResultSet rs = Plan({.route = "UZ24"}, 3);
    // Just GLO1003 was given UZ24, by the update in SetUp. The check also guards the read of row 0
    // below.
    ASSERT_EQ(rs.rowCount(), 1u);
    std::string names;
    for (const GridColumn& g : PlanLayout()) names += std::string(g.field) + " ";
    EXPECT_EQ(names,
              "voo empresa tipo dep partida_local partida_utc dest chegada_local chegada_utc eet "
              "nm dias validade rota ");
    // The column shows the route with the part appended to rota_completa, not the short "DCT" the
    // flight was added with.
    EXPECT_EQ(rs.value(0, "rota"), "DCT NEGUS UZ24 BUPAK");
}

// A text that cannot be read must come back as a refusal naming its field, rather than as a search
// with that criterion dropped.
TEST_F(PlanSearch, RefusesCriteriaItCannotRead) {
    struct Case {
        PlanTexts texts;
        PlanField field;
    };
    // These sit just past what is accepted: hour 24, minute 60, a minute of one digit, a code of
    // five letters, a sign, a fraction. One bad code refuses the whole list, even after a good
    // one.
    const std::vector<Case> cases = {
        {{.window = "22:00"}, PlanField::Window},
        {{.window = "24:00-02:00"}, PlanField::Window},
        {{.window = "22:00-2:0"}, PlanField::Window},
        {{.window = "a-b"}, PlanField::Window},
        {{.maxEet = "2h"}, PlanField::MaxEet},
        {{.maxEet = "01:60"}, PlanField::MaxEet},
        {{.from = "SBGR,SBGRX"}, PlanField::From},
        {{.to = "SBSPP"}, PlanField::To},
        {{.maxNm = "-5"}, PlanField::MaxNm},
        {{.maxNm = "5.5"}, PlanField::MaxNm},
    };
    for (const Case& c : cases) {
        const auto read = ReadPlanTexts(c.texts);
        // An assertion that ends the test, because std::get below would throw on a text that was
        // accepted.
        ASSERT_TRUE(std::holds_alternative<PlanRefusal>(read))
            << c.texts.window << c.texts.maxEet << c.texts.maxNm;
        EXPECT_EQ(std::get<PlanRefusal>(read).field, c.field);
        // rfind with position 0 can match only at the start, so this checks the prefix.
        EXPECT_EQ(std::get<PlanRefusal>(read).message.rfind("ERRO - ", 0), 0u);
    }
    // The accepted side of the rule: blanks around the times and an hour of one digit are fine,
    // while a minute of one digit is refused above.
    EXPECT_TRUE(std::holds_alternative<PlanInput>(ReadPlanTexts({.window = " 6:05 - 23:59 "})));
}

// The search is given an arrival and a turnaround, and each flight found carries its first
// departure that fits. The span runs from the arrival plus the turnaround, that minute included,
// to the end of the next local day at the aerodrome.
TEST_F(PlanSearch, AfterAnArrivalKeepsTheDeparturesATurnaroundLaterOnThatDayOrTheNext) {
    // Arrived at SBGR on Fri 26/06 at 09:00 UTC (06:00 local, UTC−3).
    const sys_seconds arrival = sys_seconds(kFri) + hours(9);
    struct Case {
        const char* what;
        int turnaround;
        sys_seconds arrival;
        // voo and the departure found, as UTC
        std::vector<std::pair<std::string, sys_seconds>> expected;
    };
    // From 09:00, 45 minutes give 09:45 and 60 give 10:00, so GLO1001 at 10:00 still fits on
    // Friday. 61 give 10:01, and its first departure becomes Saturday's. The last case arrives on
    // 02/07, after the validity of the flights from SBGR has ended.
    const std::vector<Case> cases = {
        // GLO1002 flies from SBGR only on Wednesdays; TAM3001 from Monday to Friday.
        {"the same day, from the arrival plus the turnaround on",
         45,
         arrival,
         {{"GLO1001", sys_seconds(kFri) + hours(10)}, {"TAM3001", sys_seconds(kFri) + hours(21)}}},
        {"the first departure within the turnaround: the next day's",
         61,
         arrival,
         {{"TAM3001", sys_seconds(kFri) + hours(21)}, {"GLO1001", sys_seconds(kSat) + hours(10)}}},
        {"exactly the turnaround",
         60,
         arrival,
         {{"GLO1001", sys_seconds(kFri) + hours(10)}, {"TAM3001", sys_seconds(kFri) + hours(21)}}},
        // Arrived Fri 23:00 UTC (20:00 local): Saturday local ends Sun 03:00 UTC, and TAM3001 does
        // not fly on Saturdays.
        {"up to the end of the next local day",
         45,
         sys_seconds(kFri) + hours(23),
         {{"GLO1001", sys_seconds(kSat) + hours(10)}}},
        {"none left", 45, sys_seconds(kFri) + days(6) + hours(23), {}},
    };
    for (const Case& c : cases) {
        PlanInput in;
        in.from = {"SBGR"};
        in.after = AfterArrival{c.arrival, "SBGR", c.turnaround};
        const ResultSet rs = RunPlan(store, in, 3);
        std::vector<std::pair<std::string, sys_seconds>> got;
        // The cell partida holds the departure found as seconds since the epoch in UTC, date
        // included, so the day can be checked and not just the time.
        for (std::size_t r = 0; r < rs.rowCount(); ++r)
            got.emplace_back(std::string(rs.value(r, "voo")),
                             sys_seconds(seconds(std::stoll(std::string(rs.value(r, "partida"))))));
        // Both lists are put in the order of departure before they are compared, so this test says
        // nothing of the order of the rows.
        std::sort(got.begin(), got.end(), [](auto& a, auto& b) { return a.second < b.second; });
        auto expected = c.expected;
        std::sort(expected.begin(), expected.end(),
                  [](auto& a, auto& b) { return a.second < b.second; });
        EXPECT_EQ(got, expected) << c.what;
    }
}

// Checks the search for a day by itself, without a store. The time of day comes from eobt, whose
// own date plays no part, and the day is the first that the weekdays allow between the two bounds.
TEST(FirstDeparture, TheFirstDayItOperatesInsideTheSpan) {
    const sys_seconds fri = sys_seconds(kFri);
    struct Case {
        const char* eobt;
        const char* dias;
        sys_seconds earliest, latest;
        std::optional<sys_seconds> expected;
    };
    // Both bounds are inside the span. Asked from Friday 11:00, the next 10:00 is 24 + 10 = 34
    // hours after Friday's start: a span ending at hour 34 finds it, one ending at 33 finds
    // nothing. A Sunday flight is found at two days and 10 hours. A time that cannot be read gives
    // no departure.
    const std::vector<Case> cases = {
        {"1899-12-30 10:00:00", "1234567", fri + hours(9), fri + hours(30), fri + hours(10)},
        {"1899-12-30 10:00:00", "1234567", fri + hours(10), fri + hours(30), fri + hours(10)},
        {"1899-12-30 10:00:00", "1234567", fri + hours(11), fri + hours(34), fri + hours(34)},
        {"1899-12-30 10:00:00", "1234567", fri + hours(11), fri + hours(33), std::nullopt},
        {"1899-12-30 10:00:00", "0000007", fri, fri + days(3), fri + days(2) + hours(10)},
        {"1899-12-30 10:00:00", "0000007", fri, fri + days(1), std::nullopt},
        {"unreadable", "1234567", fri, fri + days(3), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstDepartureBetween(c.eobt, "250626", "UFN", c.dias, c.earliest, c.latest),
                  c.expected)
            << c.eobt << " " << c.dias;
}

TEST_F(PlanSearch, PagedRowsAreTheWholeResultsAndSortByTheColumnsSense) {
    // The store is read beside its writers only with a write-ahead log.
    store.ExecuteScript("PRAGMA journal_mode = WAL");
    const TimeView view(3);
    const ResultSet whole = RunPlan(store, {}, view);
    ResultSet paged;
    PagePlan(store, {}, view, paged, {});
    // Were the rows held whole, the comparisons below would not exercise the paged reading or its
    // sort.
    ASSERT_TRUE(paged.paged());
    EXPECT_EQ(Linhas(paged), Linhas(whole));

    struct Case {
        const char* sort;
        std::vector<std::string> values;  // the column's cells from the top
    };
    // Several lists hold just the first cells. As text, 1456 would come before 16, and 23:30 above
    // 06:00 +1; the expected orders follow the number, the day and the date behind the cell
    // instead. The equal distances are flights between the same two aerodromes in opposite
    // directions.
    const std::vector<Case> cases = {
        // As numbers, the unknown distance first.
        {"nm ASC", {"", "16", "16", "186", "468", "468", "1456", "1460", "1462", "4284"}},
        {"nm DESC", {"4284", "1462", "1460", "1456", "468"}},
        // The next day's arrival after the day's own.
        {"chegada_local DESC", {"06:00 +1", "00:20 +1", "23:30", "21:40"}},
        // By the start date, not by its first digits.
        {"validade ASC", {"01/06/2026 até nova ordem", "24/06 a 30/06/2026"}},
    };
    // The same paged result is sorted again for each case, so a sort must not depend on the one
    // before it.
    for (const Case& c : cases) {
        paged.setSortText(c.sort);
        // The column's name is the sort text up to the blank: "nm ASC" gives "nm".
        const int column = paged.columnIndex(
            std::string_view(c.sort).substr(0, std::string_view(c.sort).find(' ')));
        // A negative index means there is no such column, and the cast below would turn it into a
        // huge one.
        ASSERT_GE(column, 0);
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(paged.value(i, static_cast<std::size_t>(column)), c.values[i])
                << c.sort << " row " << i;
    }
}

}  // namespace
}  // namespace rpl
