// The date filter: which flights operate on a date. Validity dates are read as the published
// files write them, day first (DDMMYY); "UFN" is an open end. Days of operation are ICAO's:
// digit i present for weekday i, 1 = Monday, for the UTC day of departure.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/store/result_set.h"

namespace rpl {

// A DDMMYY date (year 20YY), or nothing when it cannot be read.
std::optional<std::chrono::sys_days> ReadRplDate(std::string_view text);
// "UFN" (blanks around allowed): until further notice.
bool IsOpenEnd(std::string_view text);
// Both validity ends readable (an open end counts as readable for ate).
bool DatesReadable(std::string_view desde, std::string_view ate);

// Whether a flight departing on `utcDay` (UTC) flies then: the validity covers the day and
// dias holds its weekday. Unreadable validity dates do not exclude the flight.
bool OperatesOn(std::string_view desde, std::string_view ate, std::string_view dias,
                std::chrono::sys_days utcDay);

// The CLI's --data: "YYYY-MM-DD", "hoje" or "amanha" counted from `today`; nothing when
// unreadable.
std::optional<std::chrono::sys_days> ParseDateOption(std::string_view text,
                                                     std::chrono::sys_days today);

// Rows of a result (with desde and ate columns) whose validity dates cannot be read.
std::size_t CountUnreadableDates(const ResultSet& rows);

}  // namespace rpl
