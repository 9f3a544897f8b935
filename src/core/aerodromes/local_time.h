// Time zones of the system's tz database (tzdata): offsets of a zone or of an aerodrome's zone.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/result_set.h"

namespace date {
class time_zone;
}

namespace rpl {

// Local time where the times of one place are shown: an IANA zone with its rules (daylight
// saving included), or a fixed offset (Fuso, or a place without a known zone). Every instant is
// worked out with the rules in force at that instant, so a day on which clocks change has its
// 23 or 25 hours.
class LocalClock {
  public:
    static LocalClock Fixed(int offsetSeconds);
    // Nothing for a zone the system does not know.
    static std::optional<LocalClock> OfZone(std::string_view zone);

    // Seconds east of UTC at the instant.
    int OffsetAt(std::chrono::sys_seconds at) const;
    // 00:00 of a local date, as UTC (the first instant of the date where 00:00 does not exist).
    std::chrono::sys_seconds Midnight(std::chrono::sys_days date) const;
    // The local date of an instant.
    std::chrono::sys_days DateOf(std::chrono::sys_seconds at) const;
    bool zoned() const { return zone_ != nullptr; }

  private:
    const date::time_zone* zone_ = nullptr;
    int fixed_ = 0;
    // The span of the last offset looked up: most instants of a query share it.
    mutable std::chrono::sys_seconds begin_{}, end_{};
    mutable int offset_ = 0;
};

// The clock an aerodrome's times are shown in: its zone when `zoned` and the zone is known,
// else the fixed offset of Fuso (whole hours behind UTC). `known` says whether the zone was used.
LocalClock AerodromeClock(std::string_view icao, bool zoned, int fuso, bool* known = nullptr);

// The UTC days of departure on which an event `at` after the day's 00:00 UTC (the departure
// itself, or an arrival, past a day for a late one) happens on local date `date` of `clock`:
// none on a day too short for it, two on a day of 25 hours.
struct DepartureDays {
    int count = 0;
    std::chrono::sys_days first{};  // then first + 1 day for a second
    // The first day of the reading; where there is none, the day whose event falls just after
    // the date.
    std::chrono::sys_days nearest{};
};
DepartureDays DepartureDaysOn(const LocalClock& clock, std::chrono::sys_days date,
                              std::chrono::seconds at);

// Seconds east of UTC (local = UTC + offset) of an IANA zone at an instant, daylight saving
// included; nothing for a zone the system does not know.
std::optional<int> ZoneOffset(std::string_view zone, std::chrono::sys_seconds at);
// The offset of an aerodrome's zone on a day (taken at 12:00 UTC of it); nothing for an
// unknown aerodrome or zone.
std::optional<int> AerodromeOffset(std::string_view icao, std::chrono::sys_days day);
// "-03:00", "+05:30", "+00:00".
std::string OffsetText(int seconds);

// The codes in the dep and dest columns of a result whose zone is unknown (no aerodrome of
// that code, or a zone the system lacks), once each, in code order.
std::vector<std::string> AerodromesWithoutZone(const ResultSet& rows);

// Today in UTC.
std::chrono::sys_days TodayUtc();

}  // namespace rpl
