/*
 * Lists the departures from one aerodrome in a window of hours, one row for each flight and
 * operating day. Each stored flight is expanded into UTC instants, tested against the window and
 * OperatesOn, and only then put into local time. The rows are collected first and sorted by
 * instant, since the store hands them over in linha order.
 */
#include "core/queries/departures.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "core/aerodromes/local_time.h"
#include "core/planning/flight_fields.h"
#include "core/planning/operating_date.h"

namespace rpl {
namespace {

using namespace std::chrono;

constexpr GridColumn kLayout[] = {
    {"data", 70},    {"dep", 40},   {"dest", 40}, {"eobt", 45},  {"eet", 45},
    {"chegada", 45}, {"voo", 65},   {"tipo", 45}, {"dias", 47},  {"vel", 40},
    {"fl", 30},      {"rota", 265}, {"obs", 265}, {"desde", 43}, {"ate", 43},
};

// The clock an aerodrome's times are shown in: its zone in aerodromo mode (Fuso's when it is
// unknown), Fuso's in fuso mode.
LocalClock ShownClock(std::string_view icao, const TimeView& view) {
    return AerodromeClock(icao, view.mode == TimeMode::Aerodromo, view.fuso);
}

// The local time of an instant on a clock.
sys_seconds Local(sys_seconds at, const LocalClock& clock) {
    // The offset is looked up at the instant itself, so departure and arrival each get the one in
    // force at their own moment, even across a clock change.
    return at + seconds(clock.OffsetAt(at));
}

std::string Hhmm(sys_seconds t) {
    // floor rounds down also before 1970, so the time of day is never negative.
    const auto s = t - floor<days>(t);
    return fmt::format("{:02d}:{:02d}", duration_cast<hours>(s).count(),
                       duration_cast<minutes>(s).count() % 60);
}

}  // namespace

std::span<const GridColumn> DeparturesLayout() { return kLayout; }

sys_seconds LocalMidnight(sys_days date, const std::string& icao, const TimeView& view) {
    return ShownClock(icao, view).Midnight(date);
}

ResultSet NextDepartures(const Store& store, const std::string& icao, sys_seconds from, int hours,
                         const TimeView& view) {
    // The full name is needed because the parameter hours hides the chrono type.
    const sys_seconds to = from + std::chrono::hours(hours);
    struct Leg {
        sys_seconds at;
        std::int64_t linha;
        std::vector<std::string> cells;
    };
    std::vector<Leg> legs;
    const LocalClock depClock = ShownClock(icao, view);
    // Clocks by trimmed destination, so that each is made once however many flights go there.
    std::unordered_map<std::string, LocalClock> destClocks;
    store.QueryEach(
        "SELECT linha, desde, ate, dias, voo, tipo, dep, eobt, vel, fl, rota, dest, eet, obs "
        "FROM cs WHERE dep = ? ORDER BY linha",
        {icao}, [&](std::span<const std::string_view> c) {
            const auto eobt = StoredMinutes(c[7]);
            // Without a readable departure time the flight cannot be placed in the window and is
            // left out.
            if (!eobt) return;
            // An unreadable duration counts as 0, and the arrival is then the departure instant on
            // the destination's clock.
            const int eet = StoredMinutes(c[12]).value_or(0);
            // Every UTC day whose departure could fall inside the window.
            for (sys_days day = floor<days>(from); sys_seconds(day) <= to; day += days(1)) {
                const sys_seconds at = sys_seconds(day) + minutes(*eobt);
                // The window includes its start and excludes its end, so adjoining windows do not
                // repeat a flight. For 22:00 to 04:00, an eobt of 01:30 falls out on the first day
                // and in on the second. OperatesOn is asked about the UTC day, not the local date.
                if (at < from || at >= to || !OperatesOn(c[1], c[2], c[3], day)) continue;
                const std::string dep(c[6]), dest(Trimmed(c[11]));
                auto destClock = destClocks.find(dest);
                if (destClock == destClocks.end())
                    destClock = destClocks.emplace(dest, ShownClock(dest, view)).first;
                const sys_seconds localDep = Local(at, depClock);
                const sys_seconds localArr = Local(at + minutes(eet), destClock->second);
                // The cells must follow the order of kLayout, with linha last, because the columns
                // are named from it below. The date is the local one: 01:30 UTC on a clock three
                // hours behind shows 22:30 and the day before, while dias, desde and ate stay as
                // stored.
                legs.push_back(
                    {at,
                     std::stoll(std::string(c[0])),
                     {DateText(floor<days>(localDep)), dep, std::string(c[11]), Hhmm(localDep),
                      MinutesText(eet, false), Hhmm(localArr), std::string(c[4]), std::string(c[5]),
                      std::string(c[3]), std::string(c[8]), std::string(c[9]), std::string(c[10]),
                      std::string(c[13]), std::string(c[1]), std::string(c[2]),
                      std::string(c[0])}});
            }
        });
    std::stable_sort(legs.begin(), legs.end(), [](const Leg& a, const Leg& b) {
        // Departures at the same instant go by linha, which keeps the order fixed from run to run.
        return a.at != b.at ? a.at < b.at : a.linha < b.linha;
    });
    std::vector<std::string> columns;
    for (const auto& c : kLayout) columns.emplace_back(c.field);
    columns.emplace_back("linha");
    ResultSet out(columns);
    for (const auto& leg : legs) {
        // These views point into the leg's own strings, so legs has to stay unchanged while the
        // rows are appended.
        std::vector<std::string_view> cells(leg.cells.begin(), leg.cells.end());
        out.appendRow(cells);
    }
    return out;
}

}  // namespace rpl
