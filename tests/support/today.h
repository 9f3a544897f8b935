// Test helper: today's date on the system clock as YYYY-MM-DD, as a weekly edition is named.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace rpl::testing {

inline std::string TodayText() {
    const std::chrono::year_month_day d(
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    char text[16];  // room for any year the compiler can see, not just four digits
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    return text;
}

}  // namespace rpl::testing
