#include "core/queries/projection.h"

#include <fmt/format.h>

namespace rpl {
namespace {

// Seconds of the day-zero date (1899-12-30 00:00:00) in Unix time: the stored times are
// date-times on that day, so unixepoch(t) - this is the time of day in seconds.
constexpr long long kDayZero = -2209161600LL;

std::string HoursModifier(int fuso) { return fmt::format("'{:+d} hours'", -fuso); }

}  // namespace

std::string LocalTimeSql(std::string_view column, int fuso) {
    return fmt::format("strftime('%H:%M', {}, {})", column, HoursModifier(fuso));
}

std::string DurationSql(std::string_view column) {
    return fmt::format("strftime('%H:%M', {})", column);
}

std::string ArrivalValueSql() {
    // Whole seconds: julianday fractions would round 10:30 down to 10:29.
    return fmt::format("datetime(unixepoch(cs.eobt) + unixepoch(cs.eet) - ({}), 'unixepoch')",
                       kDayZero);
}

std::string LocalArrivalSql(int fuso) {
    return fmt::format(
        "strftime('%H:%M', unixepoch(cs.eobt) + unixepoch(cs.eet) - ({}), 'unixepoch', {})",
        kDayZero, HoursModifier(fuso));
}

std::string LikePattern(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    for (char c : text) {
        if (c == '\\' || c == '_') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

std::string ContainsPattern(std::string_view text) { return "%" + LikePattern(text) + "%"; }

}  // namespace rpl
