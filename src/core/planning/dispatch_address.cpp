/*
 * Builds the dispatch address by joining a plan's fields as an encoded query string. Empty fields
 * are still sent, as a name with nothing after the equals sign.
 */
#include "core/planning/dispatch_address.h"

#include <array>

#include <fmt/format.h>

#include "core/text/ascii.h"

namespace rpl {

std::string UrlEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // Unsigned, so that a byte above 0x7F formats as two hex digits: "ã" in UTF-8 becomes
        // %C3%A3.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = IsLetterOrDigit(ch) || c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved)
            out += ch;
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

std::string SimbriefDate(int year, unsigned month, unsigned day) {
    static constexpr std::array<const char*, 12> kMonths = {
        "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    if (month < 1 || month > 12) return {};
    // The added 100 keeps the two year digits from going negative for a year below zero.
    return fmt::format("{:02d}{}{:02d}", day, kMonths[month - 1], ((year % 100) + 100) % 100);
}

std::string SimbriefAddress(const DispatchPlan& plan) {
    // Wraps into one day, also from below: 1530 gives 90, sent as 01 and 30, and -30 gives 1410,
    // sent as 23 and 30. The date is sent as given, and the elapsed hours are not wrapped.
    const int dep = ((plan.departureUtcMinutes % 1440) + 1440) % 1440;
    const std::pair<const char*, std::string> fields[] = {
        {"airline", plan.airline},
        {"fltnum", plan.fltnum},
        {"type", plan.type},
        {"orig", plan.orig},
        {"dest", plan.dest},
        {"date", plan.date},
        {"deph", fmt::format("{:02d}", dep / 60)},
        {"depm", fmt::format("{:02d}", dep % 60)},
        {"route", plan.route},
        {"steh", fmt::format("{:02d}", plan.elapsedMinutes / 60)},
        {"stem", fmt::format("{:02d}", plan.elapsedMinutes % 60)},
    };
    std::string out = kSimbriefDispatch;
    char separator = '?';
    for (const auto& [name, value] : fields) {
        out += separator;
        out += name;
        out += '=';
        out += UrlEncode(value);
        separator = '&';
    }
    return out;
}

}  // namespace rpl
