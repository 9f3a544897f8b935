// Character helpers of plain ASCII: the carrier files, codes, keywords and stored texts are read
// byte by byte, where the C library's <cctype> would follow the process locale and take no char
// of the upper half. Also the one rounding-down division the day and minute counts need.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace rpl {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsLetter(char c) { return IsUpper(c) || IsLower(c); }
constexpr bool IsLetterOrDigit(char c) { return IsLetter(c) || IsDigit(c); }

// Only A-Z and a-z change; every other byte, UTF-8 ones included, stays.
constexpr char ToLower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ToUpper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string LowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ToLower(c);
    return out;
}

inline std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ToUpper(c);
    return out;
}

constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ToLower(x) == ToLower(y);
           });
}

constexpr bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The engine's NOCASE order: ASCII letters folded, then byte by byte (unsigned), then the
// shorter first. Negative, zero or positive.
constexpr int CompareNoCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(ToLower(a[i]));
        const auto y = static_cast<unsigned char>(ToLower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The sets of characters that Trim takes off.
inline constexpr std::string_view kSpace = " ";
inline constexpr std::string_view kSpaceAndTab = " \t";
inline constexpr std::string_view kWhiteSpace = " \t\r\n";

// `text` without the characters for which `blank` holds at either end.
template <class Blank>
constexpr std::string_view TrimIf(std::string_view text, Blank blank) {
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// `text` without the characters of `blanks` at either end. A short set compared one by one:
// the import trims every piece of every line.
constexpr std::string_view Trim(std::string_view text, std::string_view blanks = kWhiteSpace) {
    return TrimIf(text, [blanks](char c) {
        for (const char b : blanks)
            if (c == b) return true;
        return false;
    });
}

// The blank and every control character below it (what a receiving side takes for blank).
constexpr bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// The number that `digits` writes: one digit at least and nothing else (no sign, no blank);
// nothing otherwise. For the short fields of dates and times: no more digits than an int holds.
constexpr std::optional<int> ReadDigits(std::string_view digits) {
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// a / b rounded toward minus infinity: the day of a count of seconds or minutes that may be
// negative.
constexpr long long FloorDiv(long long a, long long b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace rpl
