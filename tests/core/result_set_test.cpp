#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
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

// A source whose row k reads "k" and "row k"; it counts its reads and can refuse them.
class CountingSource : public RowSource {
  public:
    bool Read(std::span<const std::int64_t> keys, ResultSet& into) const override {
        if (refuse) return false;
        ++reads;
        for (const std::int64_t k : keys) {
            const std::string key = std::to_string(k), text = "row " + key;
            const std::string_view cells[] = {key, text};
            into.appendRow(cells);
        }
        return true;
    }
    std::vector<std::int64_t> Keys(int column, bool descending) const override {
        sorted = {column, descending};
        std::vector<std::int64_t> keys(count);
        for (std::size_t i = 0; i < count; ++i)
            keys[i] =
                descending ? static_cast<std::int64_t>(count - i) : static_cast<std::int64_t>(i);
        return keys;
    }
    std::size_t count = 0;
    bool refuse = false;
    mutable int reads = 0;
    mutable std::pair<int, bool> sorted{-2, false};
};

ResultSet PagedRows(const std::shared_ptr<CountingSource>& source, std::size_t rows) {
    source->count = rows;
    ResultSet rs({"k", "text"}, source);
    for (std::size_t k = 0; k < rows; ++k) rs.appendKey(static_cast<std::int64_t>(k) * 10);
    return rs;
}

// A paged result reads a page of rows once, keeps the pages read last, and reads an older one
// again; a row's cells and those of the page read just before stay valid together.
TEST(PagedResultSet, ReadsEachPageOnceWhileItIsKept) {
    auto source = std::make_shared<CountingSource>();
    const ResultSet rs = PagedRows(source, 5000);
    ASSERT_TRUE(rs.paged());
    EXPECT_EQ(rs.rowCount(), 5000u);
    EXPECT_EQ(rs.value(0, "text"), "row 0");
    EXPECT_EQ(rs.value(4999, 0), "49990");
    EXPECT_EQ(rs.value(5000, 0), "");  // past the end
    EXPECT_EQ(rs.value(1, 7), "");     // no such column
    const int firstTwo = source->reads;
    for (std::size_t r = 0; r < 5000; r += 37) {
        const std::string_view here = rs.value(r, 1);
        const std::string_view far = rs.value(4999 - r, 1);
        ASSERT_EQ(here, "row " + std::to_string(r * 10)) << r;
        ASSERT_EQ(far, "row " + std::to_string((4999 - r) * 10)) << r;
    }
    EXPECT_GT(source->reads, firstTwo);
    const int before = source->reads;
    for (std::size_t r = 0; r < 300; ++r) rs.value(2000 + r, 0);  // three pages, read once each
    for (std::size_t r = 0; r < 300; ++r) rs.value(2000 + r, 1);
    EXPECT_LE(source->reads - before, 3);
}

TEST(PagedResultSet, ARefusedReadIsEmptyAndTriedAgain) {
    auto source = std::make_shared<CountingSource>();
    const ResultSet rs = PagedRows(source, 300);
    source->refuse = true;
    EXPECT_EQ(rs.value(200, 1), "");
    source->refuse = false;
    EXPECT_EQ(rs.value(200, 1), "row 2000");
}

// A page read while the keys still come (a paint during the fill) holds the rows known then:
// once more keys are in, its later rows are read, not left empty.
TEST(PagedResultSet, APageReadWhileTheKeysComeIsReadAgainWhenItHasMore) {
    auto source = std::make_shared<CountingSource>();
    ResultSet rs = PagedRows(source, 64);
    EXPECT_EQ(rs.value(63, 1), "row 630");
    for (std::size_t k = 64; k < 300; ++k) rs.appendKey(static_cast<std::int64_t>(k) * 10);
    EXPECT_EQ(rs.value(100, 1), "row 1000");
    EXPECT_EQ(rs.value(63, 1), "row 630");
    const int reads = source->reads;
    EXPECT_EQ(rs.value(101, 1), "row 1010");
    EXPECT_EQ(source->reads, reads) << "a page whole by now is kept";
}

TEST(PagedResultSet, ASortAsksTheSourceForTheKeysInItsOrder) {
    auto source = std::make_shared<CountingSource>();
    ResultSet rs = PagedRows(source, 300);
    EXPECT_EQ(rs.value(0, 0), "0");
    rs.setSortText("TEXT desc");
    EXPECT_EQ(source->sorted, std::make_pair(1, true));
    EXPECT_EQ(rs.sortText(), "TEXT desc");
    EXPECT_EQ(rs.value(0, 0), "300");  // the cells read before the sort are not shown again
    rs.setSortText("chegada ASC");     // no such column: the statement's order
    EXPECT_EQ(source->sorted, std::make_pair(-1, false));
    EXPECT_EQ(rs.sortText(), "");
    EXPECT_THROW(rs.setSortText("k SIDEWAYS"), Error);
}

}  // namespace
}  // namespace rpl
