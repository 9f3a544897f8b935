/*
 * Table-driven checks of three text helpers: conversion between Windows-1252 and UTF-8,
 * upper-casing with a length limit, and escaping for tab-separated output.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/text/cp1252.h"
#include "core/text/edit_text.h"
#include "core/text/tsv.h"

namespace rpl {
namespace {

TEST(Cp1252, EveryByteRoundTrips) {
    std::string all;
    // Starts at 1, so the string holds 255 bytes, among them the few that Windows-1252 leaves
    // unassigned; these must survive the round trip too.
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("Condi\xE7\xE3o \x80 \x93x\x94"), "Condição € “x”");
    EXPECT_EQ(Utf8ToCp1252("漢"), "?");
}

TEST(EditText, UpperCaseAndLengthLimit) {
    struct Case {
        const char* in;
        std::size_t max;
        const char* out;
    };
    // The limit counts characters, not bytes: "ção" is five bytes in UTF-8 yet fits a limit of 3.
    // A cut-off sequence such as the lone C3 passes through unchanged.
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.in));
        EXPECT_EQ(EscapeTsv(c.in), c.out);
        // The tab already in the target must stay raw, since only the appended part is escaped.
        std::string appended = "x\t";
        AppendEscapedTsv(appended, c.in);
        EXPECT_EQ(appended, "x\t" + std::string(c.out));
    }
}

}  // namespace
}  // namespace rpl
