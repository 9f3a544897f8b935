/*
 * Builds journey legs from stored flights, keeps them in the settings file and writes them out as
 * list text, totals, phpVMS rows or a dispatch plan. A leg copies what it needs from cs, so after
 * LegOfFlight or LegAfter no later step reads the store. Instants stay in UTC throughout; only
 * LegLines moves them to the view's clock, through Shown. SaveJourney and LoadJourney share the
 * key names and the field order of LegValue and ReadLeg, which must change together.
 */
#include "core/queries/journey.h"

#include <sstream>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "core/aerodromes/local_time.h"
#include "core/files/safe_file.h"
#include "core/planning/flight_fields.h"
#include "core/planning/phpvms_csv.h"
#include "core/queries/flight_conditions.h"
#include "core/settings/ini_file.h"
#include "core/store/columns.h"

namespace rpl {
namespace {

using namespace std::chrono;

constexpr const char* kSection = "Jornada";

// Takes the time of day of whatever clock `t` is in: UTC for a leg's own instants, local for the
// result of Shown. Seconds are dropped, and 475 minutes past midnight give 07:55.
std::string Hhmm(sys_seconds t) {
    const auto s = t - floor<days>(t);
    return fmt::format("{:02d}:{:02d}", duration_cast<hours>(s).count(),
                       duration_cast<minutes>(s).count() % 60);
}

// The result is a local clock reading held in a UTC type: fit for showing dates and times, not for
// arithmetic with real instants. The offset is the one in force at `at` itself.
sys_seconds Shown(sys_seconds at, const std::string& icao, const TimeView& view) {
    return at +
           seconds(AerodromeClock(icao, view.mode == TimeMode::Aerodromo, view.fuso).OffsetAt(at));
}

// The fields of a leg in the settings file, separated by "|", which no field of a flight holds.
std::string LegValue(const JourneyLeg& leg) {
    return fmt::format("{}|{}|{}|{}|{}|{}|{}|{}", leg.voo, leg.dep, leg.dest, leg.tipo,
                       leg.departure.time_since_epoch().count(), leg.eetMinutes,
                       leg.nm ? std::to_string(*leg.nm) : std::string(), leg.route);
}

// The inverse of LegValue: seven bars part eight fields, and what follows the seventh is the
// route. A value with fewer bars, such as the empty one SaveJourney leaves for a removed leg,
// gives nothing.
std::optional<JourneyLeg> ReadLeg(const std::string& value) {
    std::vector<std::string> f;
    std::size_t at = 0;
    for (int i = 0; i < 7; ++i) {
        const auto bar = value.find('|', at);
        if (bar == std::string::npos) return std::nullopt;
        f.push_back(value.substr(at, bar - at));
        at = bar + 1;
    }
    f.push_back(value.substr(at));
    // The stored order is voo, dep, dest, tipo, but the struct has tipo second, hence the indexes
    // 0, 3, 1, 2.
    JourneyLeg leg{f[0], f[3], f[1], f[2], f[7], {}, 0, std::nullopt};
    try {
        leg.departure = sys_seconds(seconds(std::stoll(f[4])));
        leg.eetMinutes = std::stoi(f[5]);
        if (!f[6].empty()) leg.nm = std::stoll(f[6]);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // A negative elapsed time would put the arrival before the departure.
    if (leg.voo.empty() || leg.eetMinutes < 0) return std::nullopt;
    return leg;
}

}  // namespace

std::optional<AfterArrival> Journey::AfterLastLeg() const {
    if (legs.empty()) return std::nullopt;
    return AfterArrival{legs.back().arrival(), legs.back().dest, turnaroundMinutes};
}

// `to` is the leg's final position: after the erase the insertion needs no correction. Moving 0 to
// 2 in A B C D leaves B C D, then B C A D.
void Journey::Move(std::size_t from, std::size_t to) {
    if (from >= legs.size() || to >= legs.size() || from == to) return;
    JourneyLeg leg = std::move(legs[from]);
    legs.erase(legs.begin() + static_cast<std::ptrdiff_t>(from));
    legs.insert(legs.begin() + static_cast<std::ptrdiff_t>(to), std::move(leg));
}

std::optional<JourneyLeg> LegOfFlight(const Store& store, std::int64_t linha,
                                      sys_seconds departure) {
    const ResultSet rs = store.Query(
        fmt::format("SELECT trim(cs.voo), trim(cs.tipo), trim(cs.dep), trim(cs.dest), {}, cs.eet, "
                    "{} FROM cs WHERE cs.linha = ?",
                    WholeTextSql(store, "rota_completa", "rota"), DistanceNmSql()),
        {linha});
    if (rs.empty()) return std::nullopt;
    // An elapsed time that cannot be read counts as 0 minutes, so the arrival then equals the
    // departure.
    JourneyLeg leg{std::string(rs.value(0, 0)),
                   std::string(rs.value(0, 1)),
                   std::string(rs.value(0, 2)),
                   std::string(rs.value(0, 3)),
                   RouteLine(rs.value(0, 4)),
                   departure,
                   StoredMinutes(rs.value(0, 5)).value_or(0),
                   std::nullopt};
    // A distance of NULL, from an unknown aerodrome, reads as empty text and leaves nm unset
    // rather than 0.
    if (!rs.value(0, 6).empty()) leg.nm = std::stoll(std::string(rs.value(0, 6)));
    return leg;
}

// Adds the stored eobt to the day and leaves the rest to the overload above. It does not check
// that the flight operates on that day; LegAfter is the one that looks for such a departure.
std::optional<JourneyLeg> LegOfFlight(const Store& store, std::int64_t linha, sys_days day) {
    const auto eobt =
        StoredMinutes(store.QueryText("SELECT eobt FROM cs WHERE linha = ?", {linha}));
    if (!eobt) return std::nullopt;
    return LegOfFlight(store, linha, sys_seconds(day) + minutes(*eobt));
}

std::optional<JourneyLeg> LegAfter(const Store& store, std::int64_t linha,
                                   const AfterArrival& after, const TimeView& view) {
    // Uses the same SQL expression and span as the draw's `after` filter, so a flight drawn under
    // that filter gets its leg here by the same rule.
    const auto at = store.QueryText(
        fmt::format("SELECT {} FROM cs WHERE linha = ?", DepartsInSql(SpanAfter(after, view))),
        {linha});
    // Empty when the flight has no departure in the span; otherwise the text is the departure in
    // Unix seconds.
    if (at.empty()) return std::nullopt;
    return LegOfFlight(store, linha, sys_seconds(seconds(std::stoll(at))));
}

std::vector<std::string> LegLines(const Journey& journey, const TimeView& view) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < journey.legs.size(); ++i) {
        const JourneyLeg& l = journey.legs[i];
        // Each end is shown on its own aerodrome's clock, so the difference of the two is not the
        // flight time.
        const sys_seconds dep = Shown(l.departure, l.dep, view);
        const sys_seconds arr = Shown(l.arrival(), l.dest, view);
        // Counts calendar days between the two shown dates. Leaving at 23:30 on the 26th and
        // arriving at 00:40 on the 27th gives +1; a westward flight over the date line can arrive
        // on an earlier date and give a negative number.
        const auto shift = (floor<days>(arr) - floor<days>(dep)).count();
        out.push_back(fmt::format("{}. {} {} {} {} ({} UTC) \u2192 {} {}{} ({} UTC) {}{}", i + 1,
                                  DateText(floor<days>(dep)), l.voo, l.dep, Hhmm(dep),
                                  Hhmm(l.departure), l.dest, Hhmm(arr),
                                  shift > 0   ? fmt::format(" +{}", shift)
                                  : shift < 0 ? fmt::format(" \u2212{}", -shift)
                                              : std::string(),
                                  Hhmm(l.arrival()), MinutesText(l.eetMinutes, false),
                                  l.nm ? fmt::format(" {} NM", *l.nm) : std::string()));
    }
    return out;
}

// Sums flight time and known distances, and counts the legs without a distance instead of taking
// them as 0 unnoticed.
std::string JourneyTotals(const Journey& journey) {
    if (journey.legs.empty()) return "Nenhuma perna";
    int minutes = 0, unknown = 0;
    std::int64_t nm = 0;
    for (const JourneyLeg& l : journey.legs) {
        minutes += l.eetMinutes;
        if (l.nm)
            nm += *l.nm;
        else
            ++unknown;
    }
    // Includes the time on the ground: legs from 10:00 to 10:55 and from 12:00 to 13:00 make 01:55
    // of flight but 03:00 here. First and last are by position in the list.
    const auto span = duration_cast<std::chrono::minutes>(journey.legs.back().arrival() -
                                                          journey.legs.front().departure)
                          .count();
    const std::size_t n = journey.legs.size();
    return fmt::format(
        "{} perna{}, {} de voo, {} NM{}; {} da primeira partida à última chegada", n,
        n == 1 ? "" : "s", MinutesText(minutes, false), nm,
        unknown ? fmt::format(" (distância desconhecida de {})", unknown) : std::string(),
        MinutesText(static_cast<int>(span), false));
}

std::string JourneyText(const Journey& journey, const TimeView& view) {
    std::string out;
    for (const std::string& line : LegLines(journey, view)) out += line + "\n";
    return out + "Total: " + JourneyTotals(journey) + "\n";
}

Journey LoadJourney(const std::filesystem::path& file) {
    const IniFile ini(file);
    Journey j;
    // A turnaround that is missing, not a number or negative becomes the default, so a damaged
    // setting does not stop the journey from loading.
    try {
        j.turnaroundMinutes =
            std::stoi(ini.Read(kSection, "Giro").value_or(std::to_string(kDefaultTurnaround)));
    } catch (const std::exception&) {
        j.turnaroundMinutes = kDefaultTurnaround;
    }
    if (j.turnaroundMinutes < 0) j.turnaroundMinutes = kDefaultTurnaround;
    int count = 0;
    try {
        count = std::stoi(ini.Read(kSection, "Pernas").value_or("0"));
    } catch (const std::exception&) {
        count = 0;
    }
    // A missing or unreadable leg is skipped and the next ones close up. The limit of 1000 keeps a
    // wrong count from causing an endless run of lookups.
    for (int i = 1; i <= count && i <= 1000; ++i)
        if (const auto value = ini.Read(kSection, fmt::format("Perna{}", i)))
            if (auto leg = ReadLeg(*value)) j.legs.push_back(std::move(*leg));
    return j;
}

void SaveJourney(const std::filesystem::path& file, const Journey& journey) {
    IniFile ini(file);
    // Must be read before Pernas is overwritten below, since the old count tells which keys to
    // empty: going from 5 legs to 3 empties Perna4 and Perna5.
    const int before = [&] {
        try {
            return std::stoi(ini.Read(kSection, "Pernas").value_or("0"));
        } catch (const std::exception&) {
            return 0;
        }
    }();
    ini.Write(kSection, "Giro", std::to_string(journey.turnaroundMinutes));
    ini.Write(kSection, "Pernas", std::to_string(journey.legs.size()));
    for (std::size_t i = 0; i < journey.legs.size(); ++i)
        ini.Write(kSection, fmt::format("Perna{}", i + 1), LegValue(journey.legs[i]));
    // Keys of legs no longer there are emptied: a shorter journey reads as itself.
    for (int i = static_cast<int>(journey.legs.size()) + 1; i <= before && i <= 1000; ++i)
        ini.Write(kSection, fmt::format("Perna{}", i), "");
    ini.Save();
}

// Writes one row per leg, numbered from 1 in the list's order. Date, weekday and both times are
// all taken in UTC, so they agree with one another.
std::string JourneyPhpVms(const Journey& journey) {
    std::ostringstream out;
    WritePhpVmsHeader(out);
    for (std::size_t i = 0; i < journey.legs.size(); ++i) {
        const JourneyLeg& l = journey.legs[i];
        const sys_days day = floor<days>(l.departure);
        PhpVmsFlight f;
        f.airline = AirlineDesignator(l.voo);
        f.flightNumber = FlightNumberDigits(l.voo);
        f.routeLeg = std::to_string(i + 1);
        f.dep = l.dep;
        f.arr = l.dest;
        // iso_encoding numbers the days from 1 for Monday to 7 for Sunday. With the start and end
        // dates equal, the row holds for this one day.
        f.days = std::to_string(weekday(day).iso_encoding());
        f.depTime = Hhmm(l.departure);
        f.arrTime = Hhmm(l.arrival());
        f.distance = l.nm ? std::to_string(*l.nm) : std::string();
        f.flightMinutes = l.eetMinutes;
        f.route = l.route;
        f.startDate = fmt::format("{:%Y-%m-%d}", day);
        f.endDate = f.startDate;
        f.subfleet = TypeWithoutWake(l.tipo);
        WritePhpVmsRow(out, f);
    }
    return out.str();
}

// Commit comes last, once the whole text has been written.
void SaveJourneyPhpVms(const std::filesystem::path& file, const Journey& journey) {
    SafeFile out(file);
    out.Write(JourneyPhpVms(journey));
    out.Commit();
}

// The plan is filled by position, so these values must follow the order of DispatchPlan's fields.
// The departure is split into its UTC date and the minute of that day: 10:30 gives 630.
DispatchPlan LegDispatch(const JourneyLeg& leg) {
    const year_month_day day{floor<days>(leg.departure)};
    const auto minute = duration_cast<minutes>(leg.departure - floor<days>(leg.departure)).count();
    return {AirlineDesignator(leg.voo),
            FlightNumberDigits(leg.voo),
            TypeWithoutWake(leg.tipo),
            leg.dep,
            leg.dest,
            SimbriefDate(static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                         static_cast<unsigned>(day.day())),
            static_cast<int>(minute),
            leg.eetMinutes,
            leg.route};
}

}  // namespace rpl
