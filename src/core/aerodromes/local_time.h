// Time zones of the system's tz database (tzdata): offsets of a zone or of an aerodrome's zone.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/result_set.h"

namespace rpl {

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
