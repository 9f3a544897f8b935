// Compares two large texts line by line. gtest's own diff of multi-line strings grows with the
// square of their size and runs out of memory on a dump of a hundred thousand rows; this names
// the first line that differs instead.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace rpl::testing {

inline ::testing::AssertionResult SameLines(std::string_view actual, std::string_view expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    const auto lines = [](std::string_view text) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    };
    std::size_t at = 0, line = 1;
    const std::size_t common = std::min(actual.size(), expected.size());
    while (at < common && actual[at] == expected[at]) {
        if (actual[at] == '\n') ++line;
        ++at;
    }
    const auto lineAt = [at](std::string_view text) {
        const std::size_t begin = text.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t from = begin == text.npos || at == 0 ? 0 : begin + 1;
        return std::string(
            text.substr(from, std::min<std::size_t>(text.find('\n', from) - from, 200)));
    };
    return ::testing::AssertionFailure()
           << lines(actual) << " lines against " << lines(expected) << "; first difference on line "
           << line << ":\n  actual:   " << lineAt(actual) << "\n  expected: " << lineAt(expected);
}

}  // namespace rpl::testing
