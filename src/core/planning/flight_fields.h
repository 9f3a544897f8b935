// The pieces of a stored flight that a pilot and a flight planner read: the airline's
// designator and the number apart, the type without its wake category, the days as names
// or digits, the stored duration in minutes.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace rpl {

// "GLO1234" -> "GLO"; the designator is the first three characters of the flight number.
std::string AirlineDesignator(std::string_view voo);
// "GLO1234" -> "1234": what follows the designator, blanks trimmed.
std::string FlightNumberDigits(std::string_view voo);
// "B738/M" -> "B738"; "B738/M" -> "M" (empty without a category).
std::string TypeWithoutWake(std::string_view tipo);
std::string WakeCategory(std::string_view tipo);
// "0004500" -> "qui sex": digit i at place i is weekday i, 1 = Monday. shiftDays moves each day
// by so many (the local day of a departure that lies a day before or after its UTC day).
std::string DaysAsNames(std::string_view dias, int shiftDays = 0);
// "0004500" -> "45".
std::string DaysAsDigits(std::string_view dias);
// A stored time or duration "YYYY-MM-DD HH:MM:SS" (or "HH:MM") as minutes; nothing when
// unreadable.
std::optional<int> StoredMinutes(std::string_view stored);
// "HH:MM" (hours 0-99, minutes 0-59) as minutes; nothing when the text is not so.
std::optional<int> ParseHoursMinutes(std::string_view text);
// Minutes as "HH:MM" (wrapping at 24 hours when `wrap`).
std::string MinutesText(int minutes, bool wrap);
// "25/06/2026", as the card and the next departures show a date.
std::string DateText(std::chrono::sys_days day);
// The validity "25/06/2026 a 01/07/2026", or "25/06/2026 até nova ordem" for an open end;
// `shortStart` leaves out the start's year when it is the end's ("25/06 a 01/07/2026"). Both
// dates moved by shiftDays; an end that cannot be read is shown as written.
std::string ValidityDates(std::string_view desde, std::string_view ate, bool shortStart = false,
                          int shiftDays = 0);
// A route as one line: trimmed, one blank between words.
std::string RouteLine(std::string_view rota);
// Leading and trailing blanks removed.
std::string Trimmed(std::string_view text);

}  // namespace rpl
