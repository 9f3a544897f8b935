/*
 * Builds a route code from the days and a route leg from the departure time, then varies the leg
 * until the key is new. PhpVmsKeys remembers what it gave, so the keys depend on call order and
 * one object has to serve the whole file.
 */
#include "core/planning/phpvms_key.h"

#include <fmt/format.h>

#include <functional>

namespace rpl {

std::string PhpVmsRouteCode(std::string_view dayDigits) {
    if (dayDigits.empty()) return "0";
    if (dayDigits.size() <= kPhpVmsCodeMax) return std::string(dayDigits);
    std::string code = "X";
    for (char d = '1'; d <= '7'; ++d)
        if (dayDigits.find(d) == std::string_view::npos) code.push_back(d);
    return code;
}

PhpVmsKey PhpVmsKeys::Next(std::string_view airline, std::string_view number,
                           std::string_view dayDigits, int departureUtcMinutes) {
    static constexpr std::string_view kMarks = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const int minutes = ((departureUtcMinutes % 1440) + 1440) % 1440;
    const std::string time = fmt::format("{:02}{:02}", minutes / 60, minutes % 60);
    PhpVmsKey key{PhpVmsRouteCode(dayDigits), time};
    // The first try is the bare time, tries 1 to 36 append a mark, and from 37 on the leg is a
    // serial such as "00037".
    for (std::size_t n = 0;; ++n) {
        if (n > 0 && n <= kMarks.size())
            key.routeLeg = time + kMarks[n - 1];
        else if (n > kMarks.size())
            key.routeLeg = fmt::format("{:05}", n);  // a pathological file: a serial
        // The separator keeps neighbouring fields apart, so "1" with "23" does not hash like "12"
        // with "3".
        const std::string whole =
            fmt::format("{}\x1f{}\x1f{}\x1f{}", airline, number, key.routeCode, key.routeLeg);
        if (used_.insert(std::hash<std::string>{}(whole)).second) return key;
    }
}

}  // namespace rpl
