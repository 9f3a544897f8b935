// Test helper: the planning page's criteria applied in plain C++ to every flight of a store read
// raw, with the calendar of std::chrono, as a check on the statement that the core builds.
#pragma once

#include <chrono>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "core/aerodromes/aerodromes.h"
#include "core/store/store.h"

namespace rpl::testing {

// Loads the rows of cs into plain structs, with the clock times as minutes of the UTC day and the
// dates left as text. A caller passes each flight with a PlanAsk to Matches, which rejects on the
// first criterion that fails. Matches turns the UTC departure into local time for the window, then
// turns the asked local date back into a UTC day, because desde, ate and dias are compared in UTC.
struct RawFlight {
    long long linha;
    std::string voo, dep, dest, tipo, rota, desde, ate, dias;
    int eobt, eet;  // minutes
};

inline std::vector<RawFlight> RawFlights(const Store& s) {
    std::vector<RawFlight> out;
    // SQLite's substr counts from 1: characters 12 to 16 of "1899-12-30 10:00:00" are "10:00",
    // which becomes 600.
    const ResultSet rs = s.Query(
        "SELECT linha, voo, dep, dest, tipo, rota_completa, desde, ate, dias, "
        "substr(eobt, 12, 5), substr(eet, 12, 5) FROM cs ORDER BY linha");
    const auto minutes = [](std::string_view hm) {
        return std::stoi(std::string(hm.substr(0, 2))) * 60 + std::stoi(std::string(hm.substr(3)));
    };
    // The braces fill RawFlight by position, so the SELECT list, these indexes and the field order
    // must change together.
    for (std::size_t r = 0; r < rs.rowCount(); ++r)
        out.push_back(
            {std::stoll(std::string(rs.value(r, 0))), std::string(rs.value(r, 1)),
             std::string(rs.value(r, 2)), std::string(rs.value(r, 3)), std::string(rs.value(r, 4)),
             std::string(rs.value(r, 5)), std::string(rs.value(r, 6)), std::string(rs.value(r, 7)),
             std::string(rs.value(r, 8)), minutes(rs.value(r, 9)), minutes(rs.value(r, 10))});
    return out;
}

// What a case asks, already read (fuso mode only).
struct PlanAsk {
    // An empty list, empty text or unset optional leaves its criterion out.
    std::vector<std::string> from, to;
    std::string airline, type, route;
    std::optional<std::pair<int, int>> window;  // local minutes, both ends in
    std::optional<int> maxEet;
    std::optional<double> maxNm;
    std::optional<std::chrono::sys_days> date;  // local date of departure
};

// Degrees in, nautical miles out; one degree along a meridian gives about 60.04.
inline double HaversineNm(double lat1, double lon1, double lat2, double lon2) {
    const double r = std::numbers::pi / 180;
    const double a =
        std::pow(std::sin((lat2 - lat1) * r / 2), 2) +
        std::cos(lat1 * r) * std::cos(lat2 * r) * std::pow(std::sin((lon2 - lon1) * r / 2), 2);
    return 2 * (6371008.8 / 1852.0) * std::asin(std::sqrt(a));
}

// Day-first DDMMYY, year 20YY.
inline std::chrono::sys_days Ddmmyy(const std::string& t) {
    using namespace std::chrono;
    return sys_days(year(2000 + std::stoi(t.substr(4, 2))) / std::stoi(t.substr(2, 2)) /
                    std::stoi(t.substr(0, 2)));
}

inline bool Matches(const RawFlight& f, const PlanAsk& a, int fuso) {
    using namespace std::chrono;
    const auto in = [](const std::vector<std::string>& list, const std::string& v) {
        if (list.empty()) return true;
        for (const auto& x : list)
            if (x == v) return true;
        return false;
    };
    if (!in(a.from, f.dep) || !in(a.to, f.dest)) return false;
    if (f.voo.rfind(a.airline, 0) != 0) return false;
    if (f.tipo.find(a.type) == std::string::npos) return false;
    if (f.rota.find(a.route) == std::string::npos) return false;
    if (a.maxEet && f.eet > *a.maxEet) return false;
    // Hours of fuso count west of UTC. The second % is needed since C++ keeps the sign: 01:00 UTC
    // with fuso 3 gives -120, then 1320, which is 22:00.
    const int local = ((f.eobt - 60 * fuso) % 1440 + 1440) % 1440;
    if (a.window) {
        const auto [lo, hi] = *a.window;
        // A window with lo above hi runs over midnight: 1320 to 120 rejects only times strictly
        // between 02:00 and 22:00.
        if (lo <= hi ? (local < lo || local > hi) : (local < lo && local > hi)) return false;
    }
    if (a.maxNm) {
        const Aerodrome* x = FindAerodrome(f.dep);
        const Aerodrome* y = FindAerodrome(f.dest);
        // With a distance limit, an aerodrome that is not found rejects the flight.
        if (!x || !y) return false;
        if (HaversineNm(x->latitude, x->longitude, y->latitude, y->longitude) > *a.maxNm)
            return false;
    }
    if (a.date) {
        // The UTC day of a departure at `local` on the local date.
        const long long utc = a.date->time_since_epoch().count() * 1440 + local + 60 * fuso;
        // Rounds down, also before 1970, where plain division would turn minute -1 into day 0
        // instead of -1.
        const sys_days day{days(utc >= 0 ? utc / 1440 : -((-utc + 1439) / 1440))};
        if (day < Ddmmyy(f.desde)) return false;
        // UFN is an open end and is tested first, as Ddmmyy would throw on it.
        if (f.ate.find("UFN") == std::string::npos && day > Ddmmyy(f.ate)) return false;
        // Monday is 1 and Sunday 7, so the zeros in "1234500" match no day.
        const unsigned weekday = std::chrono::weekday(day).iso_encoding();
        if (f.dias.find(static_cast<char>('0' + weekday)) == std::string::npos) return false;
    }
    return true;
}

}  // namespace rpl::testing
