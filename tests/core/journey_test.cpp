// The journey: legs from stored flights, their lines and totals in each time mode, the next
// leg's search after the last arrival, the legs kept in the settings file, and as phpVMS rows.
#include <gtest/gtest.h>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <chrono>
#include <set>

#include "core/queries/draw.h"
#include "core/queries/journey.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using namespace std::chrono;
using testing::AddFlight;
using testing::NewStore;
using testing::TempDir;

// A Friday, hence the 5 in the phpVMS rows below. It lies inside the flights' validity of 25 June
// to 1 July, leaving later days for a leg that is pushed to the next date.
constexpr sys_days kFri{year(2026) / June / 26};

// Each test gets a fresh store with three flights, whose numbers 1, 2 and 3 follow the order of
// insertion in SetUp. The tests pass those numbers as literals, so a new flight belongs after
// these.
class JourneyTest : public ::testing::Test {
  protected:
    // Declared before the store because the store's file is created inside it; members are built
    // in this order and destroyed in reverse.
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");
    void SetUp() override {
        // Lands at 13:50 UTC (10:00 plus 03:50), the instant the next-leg tests count from. The
        // doubled and trailing spaces in the route are deliberate input for the one-line route
        // check.
        AddFlight(store, {.voo = "GLO1001",
                          .dep = "SBGR",
                          .dest = "SBEG",
                          .eobt = "10:00",
                          .eet = "03:50",
                          .rota = "DCT  UZ10 ",
                          .dias = "1234567",
                          .desde = "250626",
                          .ate = "010726"});
        // Leaves exactly 10 minutes after flight 1 lands, which puts it on the edge of the
        // turnaround cases.
        AddFlight(store, {.voo = "GLO1002",
                          .dep = "SBEG",
                          .dest = "SBGR",
                          .eobt = "14:00",
                          .eet = "03:30",
                          .dias = "1234567",
                          .desde = "250626",
                          .ate = "010726"});
        // Leaves 40 minutes after flight 1 lands, and its destination is unknown so that the
        // distance has to be left out.
        AddFlight(store, {.voo = "GLO1003",
                          .dep = "SBEG",
                          .dest = "XXXX",
                          .eobt = "14:30",
                          .eet = "01:00",
                          .dias = "1234567",
                          .desde = "250626",
                          .ate = "010726"});
    }
    // Departures are given as UTC instants: flight 1 from 10:00 to 13:50, then flight 3 from 14:30
    // to 15:30.
    Journey Two() {
        Journey j;
        j.legs.push_back(*LegOfFlight(store, 1, sys_seconds(kFri) + hours(10)));
        j.legs.push_back(*LegOfFlight(store, 3, sys_seconds(kFri) + hours(14) + minutes(30)));
        return j;
    }
};

TEST_F(JourneyTest, LinesAndTotalsInEachTimeMode) {
    const Journey j = Two();
    struct Case {
        TimeView view;
        std::string first;
    };
    // Fuso counts hours behind UTC, so 12 turns 10:00 into 22:00 of the 25th. The arrival, 13:50
    // less 12 hours, is 01:50 of the 26th, hence the +1.
    const Case cases[] = {
        {TimeView(3),
         "1. 26/06/2026 GLO1001 SBGR 07:00 (10:00 UTC) \u2192 SBEG 10:50 (13:50 UTC) "
         "03:50 1456 NM"},
        // Manaus is UTC−4.
        {TimeView(3, TimeMode::Aerodromo, kFri),
         "1. 26/06/2026 GLO1001 SBGR 07:00 (10:00 UTC) \u2192 SBEG 09:50 (13:50 UTC) 03:50 1456 "
         "NM"},
        {TimeView(12),
         "1. 25/06/2026 GLO1001 SBGR 22:00 (10:00 UTC) \u2192 SBEG 01:50 +1 (13:50 UTC) "
         "03:50 1456 NM"},
    };
    for (const Case& c : cases) EXPECT_EQ(LegLines(j, c.view)[0], c.first);
    // No distance for an unknown aerodrome.
    EXPECT_EQ(LegLines(j, 3)[1],
              "2. 26/06/2026 GLO1003 SBEG 11:30 (14:30 UTC) \u2192 XXXX 12:30 (15:30 UTC) 01:00");
    // Flying time is 03:50 plus 01:00. The 05:30 runs from 10:00 to 15:30, so it also counts the
    // 40 minutes on the ground.
    EXPECT_EQ(JourneyTotals(j),
              "2 pernas, 04:50 de voo, 1456 NM (distância desconhecida de 1); 05:30 da primeira "
              "partida à última chegada");
    EXPECT_EQ(j.legs[0].route, "DCT UZ10") << "the route on one line";
}

// The limit is inclusive: 13:50 plus 10 minutes still catches the 14:00, while 11 minutes moves
// GLO1002 to the next day, behind GLO1003. At 40 minutes GLO1003 is still caught at 14:30.
TEST_F(JourneyTest, TheNextSearchStartsATurnaroundAfterTheLastArrival) {
    Journey j;
    j.legs.push_back(*LegOfFlight(store, 1, sys_seconds(kFri) + hours(10)));
    struct Case {
        int turnaround;
        std::string voos;  // found from SBEG
    };
    // Arrived 13:50 UTC: GLO1002 at 14:00 and GLO1003 at 14:30 the same day, or the next day's.
    const Case cases[] = {
        {10, "GLO1002 GLO1003 "}, {11, "GLO1003 GLO1002 "}, {40, "GLO1003 GLO1002 "}};
    for (const Case& c : cases) {
        j.turnaroundMinutes = c.turnaround;
        PlanInput in;
        // Taken again on each pass, after the turnaround is set, since the earliest departure
        // depends on it.
        in.after = j.AfterLastLeg();
        ASSERT_TRUE(in.after);
        in.from = {in.after->at};
        const ResultSet rs = RunPlan(store, in, 0);
        std::string voos;
        // In the order of the departures found.
        std::vector<std::pair<std::string, std::string>> found;
        for (std::size_t r = 0; r < rs.rowCount(); ++r)
            found.emplace_back(std::string(rs.value(r, "partida")),
                               std::string(rs.value(r, "voo")));
        // The departure text has to sort by day before hour, or the next day's 14:00 would come
        // ahead of 14:30.
        std::sort(found.begin(), found.end());
        for (const auto& f : found) voos += f.second + " ";
        EXPECT_EQ(voos, c.voos) << c.turnaround;
    }
}

TEST_F(JourneyTest, TheDrawsNextLegKeepsTheSameRule) {
    // Ended before the arrival's day: never a next leg.
    AddFlight(store, {.voo = "GLO1004",
                      .dep = "SBEG",
                      .eobt = "16:00",
                      .dias = "1234567",
                      .desde = "200626",
                      .ate = "250626"});
    Journey j;
    j.legs.push_back(*LegOfFlight(store, 1, sys_seconds(kFri) + hours(10)));
    DrawFilter filter;
    filter.from = "SBEG";
    filter.after = j.AfterLastLeg();
    // A fixed seed keeps the 40 draws the same on each run.
    DrawRandom random(7);
    std::set<std::string> drawn;
    for (int i = 0; i < 40; ++i) {
        const DrawOutcome o = RunDraw(store, filter, 3, random);
        ASSERT_EQ(o.rows.rowCount(), 1u);
        drawn.insert(std::string(o.rows.value(0, "voo")));
    }
    // Equality checks both ways: each eligible flight turned up at least once, and the expired
    // GLO1004 never did.
    EXPECT_EQ(drawn, (std::set<std::string>{"GLO1002", "GLO1003"}));
    // Its leg is at its first departure by the rule: GLO1003 at 14:30 is 40 min after, so the
    // next day's.
    const auto leg = LegAfter(store, 3, *filter.after, 3);
    ASSERT_TRUE(leg);
    // The turnaround is left at its default here, which must therefore exceed 40 minutes.
    EXPECT_EQ(leg->departure, sys_seconds(kFri) + days(1) + hours(14) + minutes(30));
}

TEST_F(JourneyTest, KeptInTheSettingsFileAndReorderedAndWrittenForPhpVms) {
    Journey j = Two();
    j.turnaroundMinutes = 60;
    const auto file = dir / "rpl_zavok.ini";
    testing::WriteFile(file, "[Dados]\r\nTexto=3\r\n");
    SaveJourney(file, j);
    Journey back = LoadJourney(file);
    EXPECT_EQ(JourneyText(back, 3), JourneyText(j, 3));
    EXPECT_EQ(back.turnaroundMinutes, 60);
    // Saving must leave the other sections of the settings file as they were, line endings
    // included.
    EXPECT_NE(testing::ReadFile(file).find("[Dados]\r\nTexto=3\r\n"), std::string::npos);

    // GLO1003 moves to the front, so the pop_back below drops GLO1001 and one leg remains.
    back.Move(1, 0);
    EXPECT_EQ(back.legs[0].voo, "GLO1003");
    back.legs.pop_back();
    SaveJourney(file, back);
    // The file held two legs before this save; a leftover second one would come back on loading.
    EXPECT_EQ(JourneyText(LoadJourney(file), 3), JourneyText(back, 3)) << "a shorter one too";
    EXPECT_EQ(LoadJourney(dir / "none.ini").legs.size(), 0u);

    // Written from j, which still has both legs in their first order. The 230 is 03:50 in minutes,
    // and the unknown distance leaves an empty field.
    const std::string csv = JourneyPhpVms(j);
    EXPECT_NE(csv.find("\r\nGLO,1001,,,1,SBGR,SBEG,,5,10:00,13:50,,1456,230,"), std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\r\nGLO,1003,,,2,SBEG,XXXX,,5,14:30,15:30,,,60,"), std::string::npos)
        << csv;
    EXPECT_NE(csv.find(",2026-06-26,2026-06-26,"), std::string::npos) << "the leg's date alone";
}

}  // namespace
}  // namespace rpl
