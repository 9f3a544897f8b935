/*
 * Works out UTC offsets, local midnights and local dates for one place, then uses them to find the
 * UTC days on which a timed event falls on a local date. AerodromeClock chooses between OfZone and
 * Fixed; DateOf goes through OffsetAt, while DepartureDaysOn is bounded by two calls of Midnight.
 * OffsetAt updates its cached span inside a const method without a lock, so one LocalClock must
 * not be used by several threads at once.
 */
#include "core/aerodromes/local_time.h"

#include <date/tz.h>
#include <fmt/format.h>

#include <cstdlib>
#include <set>

#include "core/aerodromes/aerodromes.h"

namespace rpl {

using namespace std::chrono;

LocalClock LocalClock::Fixed(int offsetSeconds) {
    LocalClock c;
    c.fixed_ = offsetSeconds;
    return c;
}

std::optional<LocalClock> LocalClock::OfZone(std::string_view zone) {
    // locate_zone throws for a name it cannot find; the catch turns that into an empty result.
    try {
        LocalClock c;
        c.zone_ = date::locate_zone(zone);
        return c;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

int LocalClock::OffsetAt(sys_seconds at) const {
    if (zone_ == nullptr) return fixed_;
    // The span is half open, and both bounds start equal, so the first call always looks the
    // offset up. The three cached fields change together.
    if (at < begin_ || at >= end_) {
        const date::sys_info info = zone_->get_info(at);
        begin_ = info.begin;
        end_ = info.end;
        offset_ = static_cast<int>(info.offset.count());
    }
    return offset_;
}

sys_seconds LocalClock::Midnight(sys_days date) const {
    // Local = UTC + offset, so the offset is taken away: with -10800, local 00:00 is 03:00 UTC.
    if (zone_ == nullptr) return sys_seconds(date) - seconds(fixed_);
    const date::local_seconds local{date.time_since_epoch()};
    const date::local_info info = zone_->get_info(local);
    // A midnight that clocks skip begins the date where the new offset begins.
    if (info.result == date::local_info::nonexistent) return info.second.begin;
    // Where clocks go back over midnight, 00:00 happens twice; info.first is then the earlier one,
    // so the date keeps its full length.
    return sys_seconds(local.time_since_epoch()) - info.first.offset;
}

sys_days LocalClock::DateOf(sys_seconds at) const {
    return floor<days>(at + seconds(OffsetAt(at)));
}

LocalClock AerodromeClock(std::string_view icao, bool zoned, int fuso, bool* known) {
    if (zoned)
        if (const Aerodrome* a = FindAerodrome(icao))
            if (auto clock = LocalClock::OfZone(a->fuso)) {
                if (known) *known = true;
                return *clock;
            }
    if (known) *known = false;
    return LocalClock::Fixed(-fuso * 3600);
}

DepartureDays DepartureDaysOn(const LocalClock& clock, sys_days date, seconds at) {
    // The end is the next local midnight, not start plus 24 hours: that is what gives a
    // clock-change day its 23 or 25 hours.
    const sys_seconds start = clock.Midnight(date), end = clock.Midnight(date + days(1));
    // The first day whose event is not before the date's start.
    const sys_days first = ceil<days>(start - at);
    DepartureDays out;
    out.nearest = first;
    // At a steady -03:00, date D runs from D 03:00 to D+1 03:00 UTC; an event at 02:00 gives first
    // = D+1 and count 1. If D ends at D+1 04:00 instead, an event at 03:30 falls on both D and
    // D+1; if it ends at D+1 02:00, one at 02:30 falls on neither and only nearest is set.
    for (sys_days d = first; sys_seconds(d) + at < end; d += days(1)) {
        if (out.count == 0) out.first = d;
        ++out.count;
    }
    return out;
}

std::optional<int> ZoneOffset(std::string_view zone, std::chrono::sys_seconds at) {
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
    // The sign is read from seconds below, since abs drops it: -12600 gives 210 minutes, "-03:30".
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
