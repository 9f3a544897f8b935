// Rows' texts sorted by their keys a run at a time and kept in a temporary file, then merged
// into one order: a result far larger than the memory it may take is written in its order.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/store.h"

namespace rpl {

class SortedRuns {
  public:
    // Opens a file without a name in `folder` (empty: the system's temporary folder), so that
    // nothing is left behind however the process ends; throws rpl::Error when it cannot.
    // `bounds` (Store::RowKeys::TextBound, ascending) cut the keys into ranges that are merged
    // on several threads at once, each range's rows after the one before.
    explicit SortedRuns(const std::filesystem::path& folder = {},
                        std::vector<std::string> bounds = {});
    SortedRuns(const SortedRuns&) = delete;
    SortedRuns& operator=(const SortedRuns&) = delete;
    ~SortedRuns();

    // Writes a run: each row of `keys` (sorted) in their order with its key, row r's text
    // ending at ends[r] of `text` (and beginning where row r - 1's ends). Called on several
    // threads at once; throws rpl::Error when the file does not take it.
    void Add(const Store::RowKeys& keys, std::string_view text, std::span<const std::size_t> ends);
    // The texts of every run's rows in the keys' order, handed to `write` (on this thread) about
    // `piece` bytes at a time with their number of rows, the ranges merged on `threads` others.
    // Throws rpl::Error when the file cannot be read.
    void Merge(const std::function<void(std::string_view text, std::size_t rows)>& write,
               std::size_t piece, unsigned threads) const;

  private:
    // Where each range's rows begin in the file, and where the last range ends.
    using Run = std::vector<std::uint64_t>;
    // The rows of range `range` of every run in their order, a piece at a time.
    void MergeRange(std::size_t range, std::size_t piece,
                    const std::function<void(std::string&& text, std::size_t rows)>& put) const;

    int fd_ = -1;
    std::vector<std::string> bounds_;
    std::atomic<std::uint64_t> end_ = 0;
    std::mutex runsLock_;
    std::vector<Run> runs_;
};

}  // namespace rpl
