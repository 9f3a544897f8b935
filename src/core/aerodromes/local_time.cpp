/*
 * Turns zone names and instants into UTC offsets through the date library's zone tables. The
 * aerodrome functions find a code's record first and pass its fuso to ZoneOffset, so an unknown
 * code and an unknown zone both end as no offset.
 */
#include "core/aerodromes/local_time.h"

#include <date/tz.h>
#include <fmt/format.h>

#include <cstdlib>
#include <set>

#include "core/aerodromes/aerodromes.h"

namespace rpl {

std::optional<int> ZoneOffset(std::string_view zone, std::chrono::sys_seconds at) {
    // locate_zone throws on a name it does not know; catching here lets callers test for a value
    // instead.
    try {
        const date::time_zone* tz = date::locate_zone(zone);
        return static_cast<int>(tz->get_info(at).offset.count());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<int> AerodromeOffset(std::string_view icao, std::chrono::sys_days day) {
    const Aerodrome* a = FindAerodrome(icao);
    if (a == nullptr) return std::nullopt;
    return ZoneOffset(a->fuso, day + std::chrono::hours(12));
}

std::string OffsetText(int seconds) {
    // The sign is dropped before dividing: -12600 gives 210 minutes, then "-03:30". Leftover
    // seconds are cut off.
    const int minutes = std::abs(seconds) / 60;
    return fmt::format("{}{:02d}:{:02d}", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

std::vector<std::string> AerodromesWithoutZone(const ResultSet& rows) {
    std::set<std::string, std::less<>> seen, unknown;
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    for (const char* column : {"dep", "dest"}) {
        const int c = rows.columnIndex(column);
        if (c < 0) continue;
        for (std::size_t r = 0; r < rows.rowCount(); ++r) {
            const std::string_view code = rows.value(r, static_cast<std::size_t>(c));
            // The set spans both columns, so a code found in dep is not looked up again in dest.
            if (seen.count(code)) continue;
            seen.emplace(code);
            const Aerodrome* a = FindAerodrome(code);
            if (a == nullptr || !ZoneOffset(a->fuso, now)) unknown.emplace(code);
        }
    }
    return {unknown.begin(), unknown.end()};
}

std::chrono::sys_days TodayUtc() {
    return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
}

}  // namespace rpl
