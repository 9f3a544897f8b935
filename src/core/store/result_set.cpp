#include "core/store/result_set.h"

#include <algorithm>
#include <numeric>

#include "core/error.h"

namespace rpl {
namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

ResultSet::ResultSet(std::vector<std::string> columns) : columns_(std::move(columns)) {}

int ResultSet::columnIndex(std::string_view name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (EqualsNoCase(columns_[i], name)) return static_cast<int>(i);
    return -1;
}

std::string_view ResultSet::cell(std::uint32_t storedRow, std::size_t column) const {
    const std::size_t k = static_cast<std::size_t>(storedRow) * columns_.size() + column;
    const std::uint64_t begin = k == 0 ? 0 : cellEnd_[k - 1];
    return std::string_view(arena_).substr(begin, cellEnd_[k] - begin);
}

std::string_view ResultSet::value(std::size_t row, std::size_t column) const {
    if (row >= order_.size() || column >= columns_.size()) return {};
    return cell(order_[row], column);
}

std::string_view ResultSet::value(std::size_t row, std::string_view column) const {
    const int c = columnIndex(column);
    return c < 0 ? std::string_view{} : value(row, static_cast<std::size_t>(c));
}

void ResultSet::reserve(std::size_t rows, std::size_t textBytes) {
    order_.reserve(rows);
    cellEnd_.reserve(rows * columns_.size());
    arena_.reserve(textBytes);
}

void ResultSet::appendRow(std::span<const std::string_view> cells) {
    if (order_.size() >= UINT32_MAX) throw Error("Resultado grande demais para ser mostrado");
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        if (c < cells.size()) arena_.append(cells[c]);
        cellEnd_.push_back(arena_.size());
    }
    // Rows arrive in the statement's order; a sort applies only to rows already held.
    order_.push_back(static_cast<std::uint32_t>(order_.size()));
}

void ResultSet::setSortText(std::string_view text) {
    std::string_view name = text;
    bool descending = false;
    if (const auto blank = text.rfind(' '); blank != std::string_view::npos) {
        const std::string_view dir = text.substr(blank + 1);
        if (EqualsNoCase(dir, "DESC"))
            descending = true;
        else if (!EqualsNoCase(dir, "ASC"))
            throw Error("Ordenação inválida: " + std::string(text));
        name = text.substr(0, blank);
    }
    const int column = name.empty() ? -1 : columnIndex(name);
    std::iota(order_.begin(), order_.end(), 0u);
    if (column < 0) {
        sortText_.clear();
        return;
    }
    const auto c = static_cast<std::size_t>(column);
    if (descending) {
        std::stable_sort(order_.begin(), order_.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return cell(b, c) < cell(a, c); });
    } else {
        std::stable_sort(order_.begin(), order_.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return cell(a, c) < cell(b, c); });
    }
    sortText_ = std::string(text);
}

void ResultSet::clear() {
    columns_.clear();
    arena_.clear();
    cellEnd_.clear();
    order_.clear();
    sortText_.clear();
}

}  // namespace rpl
