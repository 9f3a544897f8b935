// ResultSet: a query result as UTF-8 text (ADOQuery1's rows). Either held whole in memory, or
// paged: only each row's key is held, in order, and the cells of a few pages of rows near the
// last ones read come from a RowSource.
// Held cells live in blocks of text that never move once written (a growing result copies no
// text, so a window showing rows as they come never waits for a copy); sorting permutes an
// index. A paged result sorts by asking its source for the keys in the new order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rpl {

class ResultSet;

// Where a paged result reads its rows.
class RowSource {
  public:
    virtual ~RowSource() = default;
    // Appends to `into` (made with the result's columns) the rows stored under `keys`, in that
    // order. False, with nothing appended, when the source cannot read just now.
    virtual bool Read(std::span<const std::int64_t> keys, ResultSet& into) const = 0;
    // Every key of the result ordered by the text of `column` (byte order, NULL as empty text),
    // descending when asked, ties in the statement's order; column -1: the statement's order.
    virtual std::vector<std::int64_t> Keys(int column, bool descending) const = 0;
};

class ResultSet {
  public:
    ResultSet() = default;
    explicit ResultSet(std::vector<std::string> columns);
    // A paged result: rows are added with appendKey and read from `source` when asked for.
    ResultSet(std::vector<std::string> columns, std::shared_ptr<const RowSource> source);

    const std::vector<std::string>& columns() const { return columns_; }
    std::size_t columnCount() const { return columns_.size(); }
    std::size_t rowCount() const { return source_ ? keys_.size() : order_.size(); }
    bool empty() const { return rowCount() == 0; }
    bool paged() const { return source_ != nullptr; }

    // Index of the column of that name, compared without regard to ASCII case; -1 when absent.
    int columnIndex(std::string_view name) const;

    // A cell of the row at `row` in the current order; NULL reads as empty text. The text stays
    // valid until the result changes; of a paged result, until cells of further pages are read
    // (the cells of the rows of the last two pages read stay valid together). A paged result
    // whose source cannot read just now gives empty text; one whose source fails throws.
    std::string_view value(std::size_t row, std::size_t column) const;
    // By column name; empty text when the column is missing.
    std::string_view value(std::size_t row, std::string_view column) const;

    // textBytes: the size of the first block of text (0: the usual size). Of a paged result,
    // room for the keys of `rows`.
    void reserve(std::size_t rows, std::size_t textBytes);
    void appendRow(std::span<const std::string_view> cells);
    // The next row of a paged result, by its key.
    void appendKey(std::int64_t key);
    // The key of a paged result's row at `row`, in the current order.
    std::int64_t key(std::size_t row) const { return keys_.at(row); }
    // A paged result with the same columns, source and expected count, and no rows yet: what
    // another thread's copy of the result starts from.
    ResultSet Shell() const;
    // The first page of a paged result's rows as read now (nullptr when the source cannot read
    // just now), and that page given to a copy with the same first keys, which then shows it
    // without reading: the rows a window shows first, read by the thread that reads the keys.
    std::shared_ptr<const ResultSet> FirstPage() const;
    void KeepFirstPage(std::shared_ptr<const ResultSet> page);

    // The number of rows the whole result has, where it was known before all its rows were in.
    std::optional<std::size_t> expectedRows() const { return expectedRows_; }
    void setExpectedRows(std::optional<std::size_t> rows) { expectedRows_ = rows; }

    // Adds the rows of `other` (of the same columns, held whole) after the ones held, taking its
    // text over without a copy.
    void appendRows(ResultSet&& other);
    // Puts the rows held in the order given (the row at i is the one that was at rows[i]), as
    // the statement's order; their text stays where it is. For a result held whole, unsorted.
    void permuteRows(std::span<const std::uint32_t> rows);

    // "col ASC" or "col DESC"; empty when the rows are in the statement's order.
    const std::string& sortText() const { return sortText_; }
    // Re-orders the rows held (stable, byte order of the texts). An empty text or a text
    // naming no column restores the statement's order. Throws rpl::Error on a malformed text.
    void setSortText(std::string_view text);
    // A paged result's sort in two halves, so that the long one (the source's keys in the new
    // order) may run on another thread, while the result itself stays as it is: the order
    // asked for, then the keys put in place. Throws rpl::Error on a malformed text.
    struct Sorted {
        std::string text;  // the sort text once applied
        std::shared_ptr<const RowSource> source;
        int column = -1;
        bool descending = false;
        std::vector<std::int64_t> keys;  // filled by Read()
        void Read() { keys = source->Keys(column, column >= 0 && descending); }
    };
    Sorted SortOf(std::string_view text) const;
    void setSorted(Sorted sorted);

    void clear();

  private:
    std::vector<std::string> columns_;
    std::vector<std::string> blocks_;      // a row's cells lie in one block, one after the other
    std::vector<std::uint64_t> rowStart_;  // per stored row: its block << 32 | offset in it
    std::vector<std::uint32_t> cellEnd_;   // end of every cell from its row's start, row-major
    std::vector<std::uint32_t> order_;     // current position -> stored row
    std::string sortText_;
    std::optional<std::size_t> expectedRows_;

    // A paged result: the keys in the current order, and the pages read last.
    struct Page {
        std::size_t first = 0;  // position of its first row
        std::uint64_t used = 0;
        std::shared_ptr<const ResultSet> rows;
    };
    std::shared_ptr<const RowSource> source_;
    std::vector<std::int64_t> keys_;
    mutable std::vector<Page> pages_;
    mutable std::uint64_t reads_ = 0;

    std::string_view cell(std::uint32_t storedRow, std::size_t column) const;
    const ResultSet* PageOf(std::size_t row) const;
    std::shared_ptr<const ResultSet> PageAt(std::size_t row) const;
};

}  // namespace rpl
