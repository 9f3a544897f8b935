// Next departures: each flight at the instant it flies, across midnight and the validity.
#include <gtest/gtest.h>

#include "core/planning/flight_fields.h"
#include "core/queries/departures.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using namespace std::chrono;
using testing::AddFlight;
using testing::NewStore;
using testing::TempDir;

// Flattens the result to "voo@data eobt;" for each row in result order, so one string comparison
// checks which flights came, in what order, and their converted date and time. No rows give "".
std::string Rows(const ResultSet& rows) {
    std::string out;
    for (std::size_t r = 0; r < rows.rowCount(); ++r)
        out += std::string(rows.value(r, "voo")) + "@" + std::string(rows.value(r, "data")) + " " +
               std::string(rows.value(r, "eobt")) + ";";
    return out;
}

TEST(Departures, AcrossMidnightInOrderOfDepartureOnlyWhenTheyFly) {
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");
    // Flies on Saturday the 27th at 04:00 UTC, inside the window of 01:00 to 05:00 UTC. It is
    // added before GLO2, so the expected order cannot come from insertion.
    AddFlight(store, {.voo = "GLO1",
                      .dep = "SBGR",
                      .dest = "SBRJ",
                      .eobt = "04:00",
                      .dias = "0000060",
                      .desde = "010626",
                      .ate = "300626"});  // Saturdays
    AddFlight(store, {.voo = "GLO2",
                      .dep = "SBGR",
                      .dest = "SBRJ",
                      .eobt = "02:30",
                      .dias = "1234567",
                      .desde = "010626",
                      .ate = "300626"});  // daily
    AddFlight(store, {.voo = "GLO3",
                      .dep = "SBGR",
                      .dest = "SBRJ",
                      .eobt = "12:00",
                      .dias = "1234567",
                      .desde = "010626",
                      .ate = "300626"});  // later
    // Its 03:00 lies inside the window, so only the departure aerodrome keeps it out.
    AddFlight(store, {.voo = "GLO4",
                      .dep = "SBRJ",
                      .dest = "SBGR",
                      .eobt = "03:00",
                      .dias = "1234567",
                      .desde = "010626",
                      .ate = "300626"});  // elsewhere
    // Would also leave at 03:00 UTC on the 27th, but its last day is the 26th.
    AddFlight(store, {.voo = "GLO5",
                      .dep = "SBGR",
                      .dest = "SBRJ",
                      .eobt = "03:00",
                      .dias = "1234567",
                      .desde = "010626",
                      .ate = "260626"});  // ended

    // Friday the 26th, 22:00 at Guarulhos (UTC-3), for four hours: into Saturday in UTC.
    const sys_seconds from = sys_days(year(2026) / June / 27) + hours(1);
    const TimeView local(3, TimeMode::Aerodromo, std::nullopt);
    // 02:30 and 04:00 UTC less three hours fall on either side of local midnight, so the two rows
    // carry different dates.
    EXPECT_EQ(Rows(NextDepartures(store, "SBGR", from, 4, local)),
              "GLO2@26/06/2026 23:30;GLO1@27/06/2026 01:00;");
    // The same instants in the user's single offset.
    EXPECT_EQ(Rows(NextDepartures(store, "SBGR", from, 4, TimeView(5))),
              "GLO2@26/06/2026 21:30;GLO1@26/06/2026 23:00;");
    // The window's end counts; a window past the validity finds nothing.
    EXPECT_EQ(Rows(NextDepartures(store, "SBGR", from, 1, local)), "");
    // Starts the day after the latest end of validity, 300626, so even the daily flights give
    // nothing in 24 hours.
    EXPECT_EQ(Rows(NextDepartures(store, "SBGR", sys_days(year(2026) / July / 1), 24, local)), "");

    // Three hours behind UTC, the 26th begins at Guarulhos at 03:00 UTC.
    EXPECT_EQ(LocalMidnight(sys_days(year(2026) / June / 26), "SBGR", local),
              sys_days(year(2026) / June / 26) + hours(3));
}

TEST(Departures, TheWindowHoldsItsStartAndNotItsEnd) {
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");
    AddFlight(store, {.voo = "GLO1",
                      .dep = "SBGR",
                      .eobt = "00:00",
                      .dias = "1234567",
                      .desde = "010626",
                      .ate = "300626"});
    const sys_seconds midnight = sys_days(year(2026) / June / 10);
    struct Case {
        sys_seconds from;
        int hours;
        const char* rows;
    } cases[] = {
        // A daily flight at the start of a day-long window flies once in it, not twice.
        {midnight, 24, "GLO1@10/06/2026 00:00;"},
        {midnight, 48, "GLO1@10/06/2026 00:00;GLO1@11/06/2026 00:00;"},
        // A window that ends on the departure leaves it to the next window.
        {midnight - hours(1), 1, ""},
        {midnight - hours(1), 2, "GLO1@10/06/2026 00:00;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rows(NextDepartures(store, "SBGR", c.from, c.hours, TimeView(0))), c.rows)
            << c.hours;
}

// On the days Lisbon's clocks change, local midnight and every local time are worked out with the
// rules in force at that instant, not with the offset of midday.
TEST(Departures, LocalDaysOfTwentyFiveAndTwentyThreeHours) {
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");
    AddFlight(store, {.voo = "TAP1",
                      .dep = "LPPT",
                      .dest = "LPPR",
                      .eobt = "23:30",
                      .eet = "01:00",
                      .dias = "1234567",
                      .desde = "010126",
                      .ate = "311226"});
    const TimeView local(0, TimeMode::Aerodromo, std::nullopt);
    struct Case {
        sys_days date;
        int hours;
        const char* rows;
    } cases[] = {
        // 25/10: 00:00 is 23:00 UTC of the 24th (summer time); the day has 25 hours, and the
        // daily 23:30 UTC flight leaves twice in it, at 00:30 and at 23:30.
        {sys_days(year(2026) / October / 25), 24, "TAP1@25/10/2026 00:30;"},
        {sys_days(year(2026) / October / 25), 25, "TAP1@25/10/2026 00:30;TAP1@25/10/2026 23:30;"},
        // 29/03: 00:00 is 00:00 UTC (winter time); the day has 23 hours and the flight, at 00:30
        // of the 30th, none of them.
        {sys_days(year(2026) / March / 29), 23, ""},
        {sys_days(year(2026) / March / 29), 24, "TAP1@30/03/2026 00:30;"},
    };
    for (const Case& c : cases) {
        const sys_seconds from = LocalMidnight(c.date, "LPPT", local);
        EXPECT_EQ(Rows(NextDepartures(store, "LPPT", from, c.hours, local)), c.rows)
            << DateText(c.date) << " " << c.hours;
    }
    EXPECT_EQ(LocalMidnight(sys_days(year(2026) / October / 25), "LPPT", local),
              sys_days(year(2026) / October / 24) + hours(23));
    EXPECT_EQ(LocalMidnight(sys_days(year(2026) / March / 29), "LPPT", local),
              sys_days(year(2026) / March / 29));
}

}  // namespace
}  // namespace rpl
