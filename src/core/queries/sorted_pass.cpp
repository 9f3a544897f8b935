#include "core/queries/sorted_pass.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "core/error.h"
#include "core/queries/sorted_runs.h"

namespace rpl {
namespace {

// A table of fewer flights keeps the fetch by linha.
constexpr std::int64_t kPassedTable = 100000;
constexpr unsigned kMostParts = 12;
// The text a part holds before it writes it as a run.
constexpr std::size_t kRunText = std::size_t{4} << 20;
// The most rows a part reads and formats at a time.
constexpr std::size_t kPieceRows = 4096;
// The merged text is written a megabyte at a time.
constexpr std::size_t kWritten = std::size_t{1} << 20;

// The keys are local times of day ("hh:mm"): cut at every ten minutes, the runs are merged
// on several threads at once. Any other key still takes its place, in the first or last range.
std::vector<std::string> TimeBounds() {
    std::vector<std::string> bounds;
    for (int minute = 10; minute < 24 * 60; minute += 10)
        bounds.push_back(
            Store::RowKeys::TextBound(fmt::format("{:02d}:{:02d}", minute / 60, minute % 60)));
    return bounds;
}

}  // namespace

bool WriteSortedInOnePass(const Store& store, const SearchStatement& s, const TimeView& view,
                          const RowTexts& texts, const ChunkedFetch& how) {
    if (s.sortKey.empty() || s.narrowed != SearchStatement::Narrowed::No ||
        !OthersSeeTheSame(store))
        return false;
    const std::int64_t version = how.since >= 0 ? how.since : store.DataVersion();
    const std::int64_t last = store.QueryInt("SELECT coalesce(max(linha), 0) FROM cs");
    if (how.runText == 0 && last < kPassedTable) return false;
    const unsigned parts =
        how.parts != 0 ? how.parts
                       : std::max(1u, std::min(kMostParts, std::thread::hardware_concurrency()));
    const std::size_t runText = how.runText != 0 ? how.runText : kRunText;
    const std::size_t pieceRows = std::clamp<std::size_t>(how.chunkRows, 1, kPieceRows);
    std::optional<SortedRuns> runs;
    try {
        runs.emplace(how.folder, TimeBounds());
    } catch (const Error&) {
        return false;
    }
    // The table read in ranges of linha, never by another index (a timetable's dep OR dest);
    // the condition's parameters may be unnumbered.
    const std::size_t n = s.params.size();
    const std::string sql = fmt::format(
        "SELECT {}, {}, cs.linha FROM cs NOT INDEXED WHERE ({}) AND cs.linha > ?{} AND "
        "cs.linha <= ?{}",
        SelectList(s.columns), s.sortKey, s.condition, n + 1, n + 2);
    if (texts.holding) texts.holding();
    const bool read = ReadInParts(store, view, parts, [&](const Store& reader, std::size_t p) {
        Params params = s.params;
        params.emplace_back(PartBound(last, p, parts));
        params.emplace_back(PartBound(last, p + 1, parts));
        std::string text;
        std::vector<std::size_t> ends;
        Store::RowKeys keys;
        const auto spill = [&] {
            keys.Sort();
            runs->Add(keys, text, ends);
            text.clear();
            ends.clear();
            keys = Store::RowKeys();
        };
        reader.QueryKeyedInPieces(sql, params, pieceRows,
                                  [&](ResultSet& rows, Store::RowKeys& piece) {
                                      texts.format(rows, text, ends);
                                      keys.Append(std::move(piece));
                                      if (text.size() >= runText) spill();
                                  });
        if (keys.size() != 0) spill();
    });
    // Every part's transaction began after the first look: without a commit since, all read
    // one state of the store.
    if (!read || store.DataVersion() != version) return false;
    runs->Merge(texts.write, kWritten, parts);
    return true;
}

}  // namespace rpl
