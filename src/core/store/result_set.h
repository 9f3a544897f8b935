// ResultSet: a whole query result held in memory as UTF-8 text (ADOQuery1's rows).
// Cells live in blocks of text that never move once written (a growing result copies no text,
// so a window showing rows as they come never waits for a copy); sorting permutes an index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rpl {

class ResultSet {
  public:
    ResultSet() = default;
    explicit ResultSet(std::vector<std::string> columns);

    const std::vector<std::string>& columns() const { return columns_; }
    std::size_t columnCount() const { return columns_.size(); }
    std::size_t rowCount() const { return order_.size(); }
    bool empty() const { return order_.empty(); }

    // Index of the column of that name, compared without regard to ASCII case; -1 when absent.
    int columnIndex(std::string_view name) const;

    // A cell of the row at `row` in the current order; NULL reads as empty text.
    std::string_view value(std::size_t row, std::size_t column) const;
    // By column name; empty text when the column is missing.
    std::string_view value(std::size_t row, std::string_view column) const;

    void reserve(std::size_t rows, std::size_t textBytes);
    void appendRow(std::span<const std::string_view> cells);

    // "col ASC" or "col DESC"; empty when the rows are in the statement's order.
    const std::string& sortText() const { return sortText_; }
    // Re-orders the rows held (stable, byte order of the texts). An empty text or a text
    // naming no column restores the statement's order. Throws rpl::Error on a malformed text.
    void setSortText(std::string_view text);

    void clear();

  private:
    std::vector<std::string> columns_;
    std::vector<std::string> blocks_;      // a row's cells lie in one block, one after the other
    std::vector<std::uint64_t> rowStart_;  // per stored row: its block << 32 | offset in it
    std::vector<std::uint32_t> cellEnd_;   // end of every cell from its row's start, row-major
    std::vector<std::uint32_t> order_;     // current position -> stored row
    std::string sortText_;

    std::string_view cell(std::uint32_t storedRow, std::size_t column) const;
};

}  // namespace rpl
