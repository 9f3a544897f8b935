#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "core/store/result_set.h"

namespace rpl {
namespace {

ResultSet Rows() {
    ResultSet rs({"voo", "Horario", "dep"});
    const char* rows[][3] = {{"TAM3000", "10:00", "SBSP"},
                             {"GLO1001", "08:00", "SBRJ"},
                             {"AZU4000", "10:00", "SBCT"},
                             {"GLO1001", "23:00", "SBBR"}};
    for (auto& r : rows) {
        const std::string_view cells[] = {r[0], r[1], r[2]};
        rs.appendRow(cells);
    }
    return rs;
}

std::string Column(const ResultSet& rs, std::size_t c) {
    std::string out;
    for (std::size_t r = 0; r < rs.rowCount(); ++r) out += std::string(rs.value(r, c)) + " ";
    return out;
}

TEST(ResultSet, ColumnsAreFoundWithoutRegardToCase) {
    const ResultSet rs = Rows();
    EXPECT_EQ(rs.columnIndex("horario"), 1);
    EXPECT_EQ(rs.columnIndex("HORARIO"), 1);
    EXPECT_EQ(rs.columnIndex("chegada"), -1);
    EXPECT_EQ(rs.value(0, "HORARIO"), "10:00");
    EXPECT_EQ(rs.value(0, "chegada"), "");
    EXPECT_EQ(rs.value(99, 0), "");
}

TEST(ResultSet, SortTextReordersTheRowsHeld) {
    struct Case {
        const char* sort;
        std::size_t column;
        const char* expected;
    };
    const Case cases[] = {
        {"voo ASC", 0, "AZU4000 GLO1001 GLO1001 TAM3000 "},
        {"voo DESC", 0, "TAM3000 GLO1001 GLO1001 AZU4000 "},
        // ties keep the statement's order: SBRJ before SBBR among the GLO1001 rows
        {"voo ASC", 2, "SBCT SBRJ SBBR SBSP "},
        {"Horario ASC", 2, "SBRJ SBSP SBCT SBBR "},
        {"horario desc", 0, "GLO1001 TAM3000 AZU4000 GLO1001 "},
        {"", 2, "SBSP SBRJ SBCT SBBR "},
        {"chegada ASC", 2, "SBSP SBRJ SBCT SBBR "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sort);
        ResultSet rs = Rows();
        rs.setSortText("voo DESC");  // a sort before must not leak into the next one
        rs.setSortText(c.sort);
        EXPECT_EQ(Column(rs, c.column), c.expected);
    }
}

TEST(ResultSet, MalformedSortTextIsRefused) {
    ResultSet rs = Rows();
    EXPECT_THROW(rs.setSortText("voo SIDEWAYS"), Error);
}

TEST(ResultSet, CellsKeepTheirBytesAndEmptyCells) {
    ResultSet rs({"a", "b"});
    const std::string_view row1[] = {"  blanks  ", ""};
    const std::string_view row2[] = {"ção", std::string_view("x\0y", 3)};
    rs.appendRow(row1);
    rs.appendRow(row2);
    EXPECT_EQ(rs.value(0, 0), "  blanks  ");
    EXPECT_EQ(rs.value(0, 1), "");
    EXPECT_EQ(rs.value(1, 0), "ção");
    EXPECT_EQ(rs.value(1, 1), std::string_view("x\0y", 3));
}

// Enough text for many blocks, one row larger than a block, short and empty rows between: every
// cell reads back as written, also once sorted, and text already read does not move.
TEST(ResultSet, ManyRowsAndOneHugeRowReadBackWhole) {
    ResultSet rs({"n", "text", "tail"});
    std::vector<std::string> texts;
    for (int i = 0; i < 6000; ++i) {
        std::string text(i == 3000 ? 3u << 20 : static_cast<std::size_t>(i % 500), 'a' + i % 26);
        texts.push_back(text);
        const std::string n = std::to_string(100000 + i);
        const std::string_view cells[] = {n, texts.back(), i % 7 == 0 ? "" : "z"};
        rs.appendRow(cells);
    }
    const std::string_view early = rs.value(1, 1);
    for (int i = 0; i < 6000; ++i) {
        std::string more = "x";
        const std::string_view cells[] = {more};  // fewer cells than columns
        rs.appendRow(cells);
    }
    EXPECT_EQ(early.data(), rs.value(1, 1).data());
    ASSERT_EQ(rs.rowCount(), 12000u);
    for (std::size_t r = 0; r < 6000; ++r) {
        ASSERT_EQ(rs.value(r, 0), std::to_string(100000 + r)) << r;
        ASSERT_EQ(rs.value(r, 1), texts[r]) << r;
        ASSERT_EQ(rs.value(r, 2), r % 7 == 0 ? "" : "z") << r;
        ASSERT_EQ(rs.value(6000 + r, 0), "x");
        ASSERT_EQ(rs.value(6000 + r, 1), "");
    }
    rs.setSortText("n DESC");
    EXPECT_EQ(rs.value(6000 + 5999 - 3000, 1).size(), 3u << 20);  // "x" sorts after digits
    EXPECT_EQ(rs.value(0, 0), "x");
    EXPECT_EQ(rs.value(6000, 0), "105999");
}

}  // namespace
}  // namespace rpl
