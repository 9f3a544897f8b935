/*
 * Pins down the small text helpers: conversion between CP1252 and UTF-8, ASCII case folding and
 * trimming, digit and date reading, length-limited upper case and TSV escaping. Nearly all of it
 * is tables of input and expected output walked by a loop, with the input or a label attached to
 * each failure. The accepted and refused inputs sit side by side in a table, so together they fix
 * the exact border of what a reader takes. The case-insensitive comparison has no table of
 * answers; an in-memory store supplies them.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "core/store/store.h"
#include "core/text/ascii.h"
#include "core/text/cp1252.h"
#include "core/text/date_text.h"
#include "core/text/edit_text.h"
#include "core/text/tsv.h"

namespace rpl {
namespace {

TEST(Cp1252, EveryByteRoundTrips) {
    std::string all;
    // Starts at 1, so NUL is left out. The five byte values CP1252 leaves undefined (81, 8D, 8F,
    // 90, 9D) are in, and must come back unchanged too.
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("Condi\xE7\xE3o \x80 \x93x\x94"), "Condição € “x”");
    // A character CP1252 lacks becomes a single "?", not one for each of its three UTF-8 bytes.
    EXPECT_EQ(Utf8ToCp1252("漢"), "?");
}

// The merge of a search's parts orders flight numbers by this comparison, the engine's parts by
// NOCASE: both must agree, on bytes of the upper half too.
TEST(Ascii, CompareNoCaseOrdersAsTheEnginesNocase) {
    // "_", "[" and "`" lie between "Z" and "a" in ASCII, so they show which way the folding goes:
    // with lower case "Z" sorts after "_", with upper case before it. C3 A7 and C3 87 are ç and Ç,
    // which must stay different because only ASCII letters fold. "a\x80" and "a\xFF" sort wrongly
    // if bytes are compared as signed.
    const std::string texts[] = {"",      "a",        "A",        "ab",   "aB",    "b",
                                 "_",     "[",        "`",        "Z",    "z1",    "GLO1",
                                 "glo10", "\xC3\xA7", "\xC3\x87", "\x7F", "a\x80", "a\xFF"};
    Store scratch = Store::InMemory();
    for (const std::string& a : texts)
        for (const std::string& b : texts) {
            // The query yields exactly -1, 0 or 1, so CompareNoCase has to return those values and
            // not merely the right sign.
            const auto engine = scratch.QueryInt(
                "SELECT CASE WHEN ?1 < ?2 COLLATE NOCASE THEN -1 WHEN ?1 = ?2 COLLATE NOCASE "
                "THEN 0 ELSE 1 END",
                {a, b});
            EXPECT_EQ(CompareNoCase(a, b), engine) << a << " | " << b;
            EXPECT_EQ(EqualsNoCase(a, b), engine == 0) << a << " | " << b;
        }
}

TEST(Ascii, TrimReadDigitsAndFloorDiv) {
    EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
    EXPECT_EQ(Trim(" \t a\t ", kSpace), "\t a\t");
    // The length is given because the text starts with a NUL. 7F does not count as a control here:
    // trimming from the right removes 01 and stops at it, which also keeps the blank before it.
    EXPECT_EQ(TrimIf(std::string_view("\0\x1F a \x7F\x01", 7), IsBlankOrControl), "a \x7F");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(""), "");
    struct Digits {
        const char* text;
        std::optional<int> value;
    };
    // Nine digits are the limit, so any accepted value fits an int. 1234567890 would fit as well
    // but is refused for its length; leading zeros are fine.
    for (const Digits& c : std::initializer_list<Digits>{{"0", 0},
                                                         {"007", 7},
                                                         {"123456789", 123456789},
                                                         {"", std::nullopt},
                                                         {" 1", std::nullopt},
                                                         {"1 ", std::nullopt},
                                                         {"-1", std::nullopt},
                                                         {"+1", std::nullopt},
                                                         {"1a", std::nullopt},
                                                         {"1234567890", std::nullopt}})
        EXPECT_EQ(ReadDigits(c.text), c.value) << c.text;
    struct Division {
        long long a, b, floor;
    };
    // C++ division truncates toward zero, so -7 / 2 gives -3 where the floor is -4. The exact -8 /
    // 2 must not be lowered once more, and -1 / 86400 puts the second before midnight in the
    // previous day.
    for (const Division& c : std::initializer_list<Division>{
             {7, 2, 3}, {-7, 2, -4}, {-8, 2, -4}, {0, 5, 0}, {-1, 86400, -1}, {86399, 86400, 0}})
        EXPECT_EQ(FloorDiv(c.a, c.b), c.floor) << c.a << " / " << c.b;
    EXPECT_EQ(UpperCase("glo\xC3\xA7z9"), "GLO\xC3\xA7Z9");
    EXPECT_EQ(LowerCase("GLO\xC3\x87Z9"), "glo\xC3\x87z9");
    EXPECT_TRUE(StartsWithNoCase("HTTPS://x", "https://"));
    EXPECT_FALSE(StartsWithNoCase("http", "https://"));
}

// A sequence that is not UTF-8 is taken byte for byte, like any other invalid byte: an overlong
// form must not turn into the character it spells ("/" or a NUL).
TEST(Cp1252, InvalidUtf8IsTakenByteForByte) {
    struct Case {
        const char* what;
        std::string_view utf8;
        std::string_view cp1252;
        bool valid;
    };
    using namespace std::string_view_literals;
    // Valid and representable are separate questions. U+10FFFF is valid UTF-8 without a CP1252
    // byte and gives "?", while a malformed sequence keeps its own bytes. In "\xE2\x82x" the
    // letter after the broken sequence must not be swallowed.
    const Case cases[] = {
        {"overlong slash", "a\xC0\xAF"sv, "a\xC0\xAF"sv, false},
        {"overlong NUL", "\xC0\x80"sv, "\xC0\x80"sv, false},
        {"overlong in three bytes", "\xE0\x80\xAF"sv, "\xE0\x80\xAF"sv, false},
        {"overlong in four bytes", "\xF0\x80\x80\xAF"sv, "\xF0\x80\x80\xAF"sv, false},
        {"surrogate", "\xED\xA0\x80"sv, "\xED\xA0\x80"sv, false},
        {"past U+10FFFF", "\xF4\x90\x80\x80"sv, "\xF4\x90\x80\x80"sv, false},
        {"truncated at the end", "x\xC3"sv, "x\xC3"sv, false},
        {"truncated before a letter", "\xE2\x82x"sv, "\xE2\x82x"sv, false},
        {"lone continuation", "\x80z"sv, "\x80z"sv, false},
        {"shortest two bytes", "\xC2\xA0"sv, "\xA0"sv, true},
        {"euro sign", "\xE2\x82\xAC"sv, "\x80"sv, true},
        {"last before surrogates", "\xED\x9F\xBF"sv, "?"sv, true},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF"sv, "?"sv, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.what;
        EXPECT_EQ(IsValidUtf8(c.utf8), c.valid) << c.what;
    }
}

TEST(DateText, ReadsOnlyWhatTheLayoutSays) {
    using std::chrono::sys_days;
    using namespace std::chrono_literals;
    const sys_days jun26 = 2026y / 6 / 26;
    struct DateCase {
        const char* text;
        std::optional<sys_days> day;  // nothing: the text does not read
    };
    // Widths are exact: a one-digit month, a blank at either end or a sign in the year makes the
    // whole text unreadable. The day is checked against the calendar, so 29 February reads in 2024
    // and not in 2023.
    const DateCase iso[] = {
        {"2026-06-26", jun26}, {"2024-02-29", sys_days(2024y / 2 / 29)},
        {"2026-02-30", {}},    {"2023-02-29", {}},
        {"2026-13-01", {}},    {"2026-00-10", {}},
        {"2026-06-00", {}},    {"2026-6-26", {}},
        {"2026-06-26 ", {}},   {" 2026-06-26", {}},
        {"2026/06/26", {}},    {"2026-06-2x", {}},
        {"+026-06-26", {}},    {"", {}},
    };
    for (const DateCase& c : iso) EXPECT_EQ(ReadDate<"YYYY-MM-DD">(c.text), c.day) << c.text;
    // The two-digit year 26 reads as 2026. "UFN   " has the right width of six, so it is refused
    // for its characters and not for its length.
    const DateCase rpl[] = {
        {"260626", jun26}, {"290224", sys_days(2024y / 2 / 29)},
        {"290223", {}},    {"2606 26", {}},
        {"26062", {}},     {"UFN   ", {}},
    };
    for (const DateCase& c : rpl) EXPECT_EQ(ReadDate<"DDMMYY">(c.text), c.day) << c.text;
    const auto stored = ReadDateTime<"YYYY-MM-DD hh:mm:ss">("1899-12-31 10:05:07");
    // The optional is dereferenced below, so a failed read has to end the test here.
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->day, sys_days(1899y / 12 / 31));
    EXPECT_EQ(stored->seconds, 10 * 3600 + 5 * 60 + 7);

    struct TimeCase {
        const char* text;
        std::optional<int> seconds;
    };
    // The date and the seconds may each be missing, and the date adds nothing to the result: 23:59
    // is 86340 with a date in front. A date that is there must still exist, hence the refusal of
    // 30 February. The largest result is 86399, since hour 24 is refused.
    const TimeCase times[] = {
        {"1899-12-30 10:05:07", 36307},
        {"1899-12-30 23:59:59", 86399},
        {"1899-12-30 23:59", 86340},
        {"07:05:30", 25530},
        {"07:05", 25500},
        {"1899-12-30 24:00:00", {}},
        {"1899-12-30 10:60:00", {}},
        {"1899-12-30 10:00:60", {}},
        {"1899-12-30 10:00:00.5", {}},
        {"1899-02-30 10:00:00", {}},
        {"7:05", {}},
        {"07:05 ", {}},
        {"", {}},
        {"xx:05", {}},
    };
    for (const TimeCase& c : times) EXPECT_EQ(ReadTimeOfDay(c.text), c.seconds) << c.text;
}

TEST(EditText, UpperCaseAndLengthLimit) {
    struct Case {
        const char* in;
        std::size_t max;
        const char* out;
    };
    // The limit counts characters, not bytes: "ção" is five bytes and passes whole with a limit of
    // 3. Unlike UpperCase, this folds accented letters as well. A lone lead byte is kept as it is.
    const Case cases[] = {
        {"glo1757x", 7, "GLO1757"}, {"sbsp", 4, "SBSP"}, {"ção", 3, "ÇÃO"},
        {"a%_'", 4, "A%_'"},        {"", 4, ""},         {"ab\xC3", 5, "AB\xC3"},
    };
    for (const auto& c : cases) EXPECT_EQ(EditText(c.in, c.max), c.out) << c.in;
}

}  // namespace
}  // namespace rpl

namespace rpl {
namespace {

TEST(Tsv, EscapesTabsLineEndsAndBackslashesWhereverTheyStand) {
    // In "DCT UR4\t" the tab is byte 7, the last of the first eight; in "DCT UR48\t" it is byte 8,
    // the first of the next. The line feed after "XX" is byte 26, in the three left over after
    // three full runs. 89 is a tab with the top bit set, and 5D is one bit away from a backslash.
    const struct {
        std::string_view in, out;
    } cases[] = {
        {"", ""},
        {"GLO1001", "GLO1001"},
        {"\t", "\\t"},
        {"a\tb\\c\nd\re", "a\\tb\\\\c\\nd\\re"},
        {"\\\\", "\\\\\\\\"},
        {"\n\nx\r", "\\n\\nx\\r"},
        {"S\xc3\xa3o \"Paulo\"", "S\xc3\xa3o \"Paulo\""},
        {std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
        // Where eight bytes at a time are looked at: at either end of such a run, across two,
        // after a long plain one, and bytes that differ from one to be escaped by one bit.
        {"DCT UR48\tKHCLB", "DCT UR48\\tKHCLB"},
        {"DCT UR4\tKHCLB", "DCT UR4\\tKHCLB"},
        {"\\DCT UR48 KHCLB DCT UZ45\r", "\\\\DCT UR48 KHCLB DCT UZ45\\r"},
        {"DCT UR48 KHCLB DCT UZ45 XX\n", "DCT UR48 KHCLB DCT UZ45 XX\\n"},
        {"\x89\x8a\x8d\xdc\x08\x0b\x0c]\x19\x1a\x1d\x5b",
         "\x89\x8a\x8d\xdc\x08\x0b\x0c]\x19\x1a\x1d\x5b"},
        {"ABCDEFG\tHIJKLMN\tO", "ABCDEFG\\tHIJKLMN\\tO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in));
        EXPECT_EQ(EscapeTsv(c.in), c.out);
        // The raw tab already in the target must survive: only the appended part is escaped.
        std::string appended = "x\t";
        AppendEscapedTsv(appended, c.in);
        EXPECT_EQ(appended, "x\t" + std::string(c.out));
    }
}

}  // namespace
}  // namespace rpl
