// The local-time projection: SQL expressions that turn the stored UTC times into local "hh:mm"
// texts, and the pattern rule of user text. Fuso (whole hours behind UTC) is an integer and is
// written into the statement; user text never is.
#pragma once

#include <string>
#include <string_view>

namespace rpl {

// The stored time minus Fuso hours, as "hh:mm", wrapping around midnight.
std::string LocalTimeSql(std::string_view column, int fuso);
// The stored duration as "hh:mm", unshifted.
std::string DurationSql(std::string_view column);
// eobt + eet minus Fuso hours, as "hh:mm" (the arrival time of day).
std::string LocalArrivalSql(int fuso);
// The sum eobt + eet as a stored date-time text (it may pass into the next day).
std::string ArrivalValueSql();

// The design's pattern: "%" is the only wildcard; every other character stands for itself.
// Yields the operand of `LIKE ? ESCAPE '\'`.
std::string LikePattern(std::string_view text);
// "%" + text + "%": the text anywhere.
std::string ContainsPattern(std::string_view text);
// The escape clause that goes with both.
inline constexpr const char* kLikeEscape = " ESCAPE '\\'";

}  // namespace rpl
