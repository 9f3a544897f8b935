// The strict reader of dates and times written as text: a layout says where each field stands,
// every other character of the layout must stand in the text as written, and a field out of range
// (30 February, hour 24) reads as nothing. The stored times a query formats row by row have a
// reader of their own, measured, in the queries' projection; this one serves everything else.
// The layout is a template argument, so that each is compiled to straight code: the date filter
// reads two validity dates a row.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "core/text/ascii.h"

namespace rpl {

struct DateTimeText {
    std::optional<std::chrono::sys_days> day;  // nothing when the layout has no date fields
    int seconds = 0;                           // of the day: hh, mm and ss of the layout
};

// Layout fields: YYYY (or YY, a year 20YY), MM, DD, hh, mm, ss, each exactly as many digits as
// letters; a layout with any date field has all three (a layout that breaks this does not compile).
// "YYYY-MM-DD", "DDMMYY", "YYYY-MM-DD hh:mm:ss", "hh:mm".
template <std::size_t N>
struct DateLayout {
    char text[N - 1];
    consteval DateLayout(const char (&layout)[N]) {  // NOLINT: written as a literal
        for (std::size_t i = 0; i + 1 < N; ++i) text[i] = layout[i];
    }
    static constexpr std::size_t size = N - 1;
};

namespace detail {

constexpr bool IsLayoutField(char c) {
    return c == 'Y' || c == 'M' || c == 'D' || c == 'h' || c == 'm' || c == 's';
}

// Where each field of a layout starts (-1: not there), worked out at compile time.
struct LayoutFields {
    int y = -1, mo = -1, d = -1, h = -1, mi = -1, s = -1;
    bool twoDigitYear = false;
    bool valid = true;
};

template <DateLayout L>
consteval LayoutFields FieldsOf() {
    LayoutFields f;
    for (std::size_t i = 0; i < L.size;) {
        const char c = L.text[i];
        if (!IsLayoutField(c)) {
            ++i;
            continue;
        }
        std::size_t n = 1;
        while (i + n < L.size && L.text[i + n] == c) ++n;
        int& at = c == 'Y'   ? f.y
                  : c == 'M' ? f.mo
                  : c == 'D' ? f.d
                  : c == 'h' ? f.h
                  : c == 'm' ? f.mi
                             : f.s;
        if (at >= 0 || (n != 2 && !(c == 'Y' && n == 4))) f.valid = false;
        at = static_cast<int>(i);
        if (c == 'Y') f.twoDigitYear = n == 2;
        i += n;
    }
    if ((f.y >= 0) != (f.mo >= 0) || (f.y >= 0) != (f.d >= 0)) f.valid = false;
    return f;
}

}  // namespace detail

namespace detail {

// The digits at `at` of a text of the layout's shape; 0 for a field the layout does not have.
constexpr int Two(std::string_view text, int at) {
    return at < 0 ? 0 : (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// Whether each character of the text is what its place of the layout asks (unrolled).
template <DateLayout L>
constexpr bool Shaped(std::string_view text) {
    if (text.size() != L.size) return false;
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return ((IsLayoutField(L.text[I]) ? IsDigit(text[I]) : text[I] == L.text[I]) && ...);
    }
    (std::make_index_sequence<L.size>());
}

// The fields of a date layout's date, valid or not.
template <DateLayout L>
constexpr std::chrono::year_month_day DateOf(std::string_view text) {
    constexpr LayoutFields f = FieldsOf<L>();
    const int y =
        f.twoDigitYear ? 2000 + Two(text, f.y) : Two(text, f.y) * 100 + Two(text, f.y + 2);
    return {std::chrono::year(y), std::chrono::month(static_cast<unsigned>(Two(text, f.mo))),
            std::chrono::day(static_cast<unsigned>(Two(text, f.d)))};
}

template <DateLayout L>
constexpr std::optional<std::chrono::sys_days> DayOf(std::string_view text) {
    const std::chrono::year_month_day ymd = DateOf<L>(text);
    if (!ymd.ok()) return std::nullopt;
    return std::chrono::sys_days(ymd);
}

template <DateLayout L>
constexpr std::optional<int> SecondsOf(std::string_view text) {
    constexpr LayoutFields f = FieldsOf<L>();
    const int h = Two(text, f.h), mi = Two(text, f.mi), s = Two(text, f.s);
    if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    return h * 3600 + mi * 60 + s;
}

}  // namespace detail

template <DateLayout L>
constexpr std::optional<DateTimeText> ReadDateTime(std::string_view text) {
    constexpr detail::LayoutFields f = detail::FieldsOf<L>();
    static_assert(f.valid, "a field of a date layout twice, of a wrong width, or a date in part");
    if (!detail::Shaped<L>(text)) return std::nullopt;
    DateTimeText out;
    const auto seconds = detail::SecondsOf<L>(text);
    if (!seconds) return std::nullopt;
    out.seconds = *seconds;
    if constexpr (f.y >= 0) {
        out.day = detail::DayOf<L>(text);
        if (!out.day) return std::nullopt;
    }
    return out;
}

// The date of a text of a date layout ("YYYY-MM-DD", "DDMMYY").
template <DateLayout L>
constexpr std::optional<std::chrono::sys_days> ReadDate(std::string_view text) {
    constexpr detail::LayoutFields f = detail::FieldsOf<L>();
    static_assert(f.valid && f.y >= 0 && f.h < 0 && f.mi < 0 && f.s < 0,
                  "a layout of a date alone");
    if (!detail::Shaped<L>(text)) return std::nullopt;
    return detail::DayOf<L>(text);
}

// The time of day, in seconds, of a text of a layout without date fields, or with them (a
// date that is no date reads as nothing).
template <DateLayout L>
constexpr std::optional<int> ReadTime(std::string_view text) {
    constexpr detail::LayoutFields f = detail::FieldsOf<L>();
    static_assert(f.valid, "a field of a date layout twice, of a wrong width, or a date in part");
    if (!detail::Shaped<L>(text)) return std::nullopt;
    // The date is checked, not counted: a time of day does without its day number.
    if constexpr (f.y >= 0)
        if (!detail::DateOf<L>(text).ok()) return std::nullopt;
    return detail::SecondsOf<L>(text);
}

// The time of day, in seconds, of "hh:mm[:ss]", alone or after a date "YYYY-MM-DD " (the stored
// times and durations).
constexpr std::optional<int> ReadTimeOfDay(std::string_view text) {
    switch (text.size()) {
        case 19:
            return ReadTime<"YYYY-MM-DD hh:mm:ss">(text);
        case 16:
            return ReadTime<"YYYY-MM-DD hh:mm">(text);
        case 8:
            return ReadTime<"hh:mm:ss">(text);
        case 5:
            return ReadTime<"hh:mm">(text);
        default:
            return std::nullopt;
    }
}

}  // namespace rpl
