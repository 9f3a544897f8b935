/*
 * Holds rows as text in blocks or, when a source is set, as keys whose rows are read in pages. In
 * the held form rowStart_ and cellEnd_ locate the text and order_ maps a position to a stored row,
 * so a sort moves numbers and no text. In the paged form value goes through PageAt, which reads a
 * missing page into a small ResultSet of the held form. Reading a cell can therefore change pages_
 * and reads_ inside a const method, with no lock here: threads sharing one paged result must take
 * turns.
 */
#include "core/store/result_set.h"

#include <algorithm>
#include <numeric>

#include "core/error.h"
#include "core/text/ascii.h"

namespace rpl {
namespace {

// Large enough that a block holds thousands of rows, small enough to waste little at the end.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// A paged result reads this many rows at a time and keeps this many pages: a few screens of the
// grid around the place shown, read in about a millisecond.
constexpr std::size_t kPageRows = 128;
constexpr std::size_t kPages = 8;
// Room for 256 bytes a row, 32 KiB in all; a page with longer text goes on in a further block of
// the usual size.
constexpr std::size_t kPageTextBytes = kPageRows * 256;

}  // namespace

ResultSet::ResultSet(std::vector<std::string> columns) : columns_(std::move(columns)) {}

ResultSet::ResultSet(std::vector<std::string> columns, std::shared_ptr<const RowSource> source)
    : columns_(std::move(columns)), source_(std::move(source)) {}

int ResultSet::columnIndex(std::string_view name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (EqualsNoCase(columns_[i], name)) return static_cast<int>(i);
    return -1;
}

std::string_view ResultSet::cell(std::uint32_t storedRow, std::size_t column) const {
    // Ends count from the row's start, so column 0 begins at 0 and must not use the entry before
    // it, which belongs to another row. With ends 3 and 8 and a row at offset 100, column 1 is the
    // 5 bytes from 103.
    const std::size_t k = static_cast<std::size_t>(storedRow) * columns_.size() + column;
    const std::uint64_t start = rowStart_[storedRow];
    const std::uint32_t begin = column == 0 ? 0 : cellEnd_[k - 1];
    return std::string_view(blocks_[start >> 32])
        .substr((start & 0xFFFFFFFFu) + begin, cellEnd_[k] - begin);
}

std::string_view ResultSet::value(std::size_t row, std::size_t column) const {
    if (row >= rowCount() || column >= columns_.size()) return {};
    if (!source_) return cell(order_[row], column);
    const ResultSet* page = PageOf(row);
    // Row 300 is row 44 of the page that starts at 256.
    return page == nullptr ? std::string_view{} : page->value(row % kPageRows, column);
}

const ResultSet* ResultSet::PageOf(std::size_t row) const { return PageAt(row).get(); }

std::shared_ptr<const ResultSet> ResultSet::FirstPage() const {
    // Without keys there is no page to read, so the source is not asked.
    if (!source_ || keys_.empty()) return nullptr;
    return PageAt(0);
}

// The page may hold fewer rows than the keys now call for; PageAt then reads it again when a cell
// of it is wanted.
void ResultSet::KeepFirstPage(std::shared_ptr<const ResultSet> page) {
    if (!source_ || !page) return;
    ++reads_;
    for (Page& p : pages_) {
        if (p.rows && p.first == 0) {
            p = Page{0, reads_, std::move(page)};
            return;
        }
    }
    if (pages_.size() >= kPages) pages_.erase(pages_.begin());
    pages_.push_back(Page{0, reads_, std::move(page)});
}

std::shared_ptr<const ResultSet> ResultSet::PageAt(std::size_t row) const {
    const std::size_t first = row - row % kPageRows;
    const std::size_t count = std::min(kPageRows, keys_.size() - first);
    // A counter serves as the clock: the higher a page's stamp, the later it was used.
    ++reads_;
    Page* slot = nullptr;
    for (Page& p : pages_) {
        if (p.rows && p.first == first) {
            // A page read while the keys still came may have fewer rows than it has now.
            if (p.rows->rowCount() != count) {
                // The new reading takes the same slot, so that two pages with the same first row
                // never stand side by side.
                slot = &p;
                break;
            }
            p.used = reads_;
            return p.rows;
        }
    }
    auto rows = std::make_shared<ResultSet>(columns_);
    rows->reserve(count, kPageTextBytes);
    // Returning before any slot is touched keeps the pages already held, and the next call tries
    // again.
    if (!source_->Read(std::span(keys_).subspan(first, count), *rows)) return nullptr;
    // The page read longest ago makes room; the one read just before stays.
    if (slot == nullptr && pages_.size() < kPages) slot = &pages_.emplace_back();
    if (slot == nullptr)
        slot = &*std::min_element(pages_.begin(), pages_.end(),
                                  [](const Page& a, const Page& b) { return a.used < b.used; });
    *slot = Page{first, reads_, std::move(rows)};
    return slot->rows;
}

std::string_view ResultSet::value(std::size_t row, std::string_view column) const {
    const int c = columnIndex(column);
    return c < 0 ? std::string_view{} : value(row, static_cast<std::size_t>(c));
}

void ResultSet::reserve(std::size_t rows, std::size_t textBytes) {
    if (source_) {
        keys_.reserve(rows);
        return;
    }
    order_.reserve(rows);
    rowStart_.reserve(rows);
    cellEnd_.reserve(rows * columns_.size());
    // An existing block is left alone, since reserving more in it could move text that views point
    // to.
    if (blocks_.empty()) blocks_.emplace_back().reserve(textBytes > 0 ? textBytes : kBlockBytes);
}

void ResultSet::appendKey(std::int64_t key) { keys_.push_back(key); }

void ResultSet::appendRow(std::span<const std::string_view> cells) {
    if (order_.size() >= UINT32_MAX) throw Error("Resultado grande demais para ser mostrado");
    std::size_t bytes = 0;
    // Cells beyond the columns are not counted, as they are not written either. The sum must fit
    // the 32 bits of a cell's end.
    for (std::size_t c = 0; c < columns_.size() && c < cells.size(); ++c) bytes += cells[c].size();
    if (bytes > UINT32_MAX) throw Error("Resultado grande demais para ser mostrado");
    // A new block when the row does not fit: the text written stays where it is.
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < bytes)
        blocks_.emplace_back().reserve(std::max(bytes, kBlockBytes));
    std::string& block = blocks_.back();
    rowStart_.push_back((static_cast<std::uint64_t>(blocks_.size() - 1) << 32) | block.size());
    const std::size_t start = block.size();
    // A row given too few cells still gets an end for each column, equal to the one before, so the
    // missing cells read as empty and cellEnd_ keeps its fixed width.
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        if (c < cells.size()) block.append(cells[c]);
        cellEnd_.push_back(static_cast<std::uint32_t>(block.size() - start));
    }
    // Rows arrive in the statement's order; a sort applies only to rows already held.
    order_.push_back(static_cast<std::uint32_t>(order_.size()));
}

void ResultSet::appendRows(ResultSet&& other) {
    if (source_ || other.source_ || other.columns_.size() != columns_.size())
        throw Error("linhas de outro resultado");
    if (order_.size() + other.order_.size() >= UINT32_MAX)
        throw Error("Resultado grande demais para ser mostrado");
    // Taken before the blocks are moved in, as it is the number the first of them will get. With 3
    // blocks held, block 0 at offset 40 becomes block 3 at offset 40; the low half is unchanged.
    const std::uint64_t shift = static_cast<std::uint64_t>(blocks_.size()) << 32;
    for (std::string& block : other.blocks_) blocks_.push_back(std::move(block));
    for (const std::uint64_t start : other.rowStart_) rowStart_.push_back(start + shift);
    cellEnd_.insert(cellEnd_.end(), other.cellEnd_.begin(), other.cellEnd_.end());
    // The new rows follow in the order they were stored in the other result; a sort applied there
    // is not carried over.
    for (std::size_t i = 0; i < other.rowStart_.size(); ++i)
        order_.push_back(static_cast<std::uint32_t>(order_.size()));
    other.clear();
}

void ResultSet::permuteRows(std::span<const std::uint32_t> rows) {
    if (source_ || rows.size() != rowStart_.size())
        throw Error("permutação de linhas de outro resultado");
    const std::size_t width = columns_.size();
    // Filled apart from the old arrays, because writing in place would overwrite rows still to be
    // copied. Each stored row must appear once in the list, of which just the length is compared
    // here.
    std::vector<std::uint64_t> starts(rows.size());
    std::vector<std::uint32_t> ends(cellEnd_.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        starts[i] = rowStart_[rows[i]];
        std::copy_n(cellEnd_.begin() + static_cast<std::ptrdiff_t>(rows[i] * width), width,
                    ends.begin() + static_cast<std::ptrdiff_t>(i * width));
    }
    rowStart_ = std::move(starts);
    cellEnd_ = std::move(ends);
    std::iota(order_.begin(), order_.end(), 0u);
    sortText_.clear();
}

ResultSet::Sorted ResultSet::SortOf(std::string_view text) const {
    std::string_view name = text;
    bool descending = false;
    // The last blank splits the text, so a column name may itself contain blanks. Without a blank
    // the whole text is the name, ascending.
    if (const auto blank = text.rfind(' '); blank != std::string_view::npos) {
        const std::string_view dir = text.substr(blank + 1);
        if (EqualsNoCase(dir, "DESC"))
            descending = true;
        else if (!EqualsNoCase(dir, "ASC"))
            throw Error("Ordenação inválida: " + std::string(text));
        name = text.substr(0, blank);
    }
    const int column = name.empty() ? -1 : columnIndex(name);
    // An unknown column gives an empty text and -1, which asks the source for the statement's
    // order.
    return {column < 0 ? std::string() : std::string(text), source_, column, descending, {}};
}

void ResultSet::setSorted(Sorted sorted) {
    keys_ = std::move(sorted.keys);
    // The pages were read for positions in the old order and would show the wrong rows under the
    // new keys.
    pages_.clear();
    sortText_ = std::move(sorted.text);
}

ResultSet ResultSet::Shell() const {
    ResultSet shell(columns_, source_);
    shell.expectedRows_ = expectedRows_;
    return shell;
}

void ResultSet::setSortText(std::string_view text) {
    Sorted sorted = SortOf(text);
    const int column = sorted.column;
    const bool descending = sorted.descending;
    if (source_) {
        // The source orders the keys; until it has, the rows stay as they were.
        sorted.Read();
        setSorted(std::move(sorted));
        return;
    }
    // Starting again from the stored order makes ties fall in the statement's order, whatever sort
    // was applied before.
    std::iota(order_.begin(), order_.end(), 0u);
    if (column < 0) {
        sortText_.clear();
        return;
    }
    const auto c = static_cast<std::size_t>(column);
    // Descending swaps the operands instead of reversing the result, so equal texts still keep the
    // statement's order.
    if (descending) {
        std::stable_sort(order_.begin(), order_.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return cell(b, c) < cell(a, c); });
    } else {
        std::stable_sort(order_.begin(), order_.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return cell(a, c) < cell(b, c); });
    }
    sortText_ = std::string(text);
}

// Dropping the columns and the source too leaves a result that is no longer paged and has no
// columns; appendRows leaves the result it emptied in this state.
void ResultSet::clear() {
    columns_.clear();
    blocks_.clear();
    rowStart_.clear();
    cellEnd_.clear();
    order_.clear();
    sortText_.clear();
    expectedRows_.reset();
    source_.reset();
    keys_.clear();
    pages_.clear();
}

}  // namespace rpl
