#include "core/queries/sorted_pass.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

#include "core/error.h"
#include "core/queries/sorted_runs.h"

namespace rpl {
namespace {

// A table of fewer flights keeps the fetch by linha.
constexpr std::int64_t kPassedTable = 100000;
constexpr unsigned kMostParts = 12;
// The table is cut into this many ranges of linha a part, each read by the next part free: a
// carrier's flights lie together, so the rows kept are denser in some ranges than in others (10M
// flights, the published files repeated, timetable SBSP: in twelve equal ranges the parts took
// 0.17 to 1.18 s).
constexpr std::size_t kRangesAPart = 8;
// The text a part holds before it writes it as a run.
constexpr std::size_t kRunText = std::size_t{4} << 20;
// The most rows a part reads and formats at a time.
constexpr std::size_t kPieceRows = 4096;
// The merged text is written a megabyte at a time.
constexpr std::size_t kWritten = std::size_t{1} << 20;

// Bounds of ranges of the keys, so that the runs are merged on several threads at once; a key
// outside them still takes its place, in the first or last range. Local times of day ("hh:mm"):
// every ten minutes.
std::vector<std::string> TimeBounds() {
    std::vector<std::string> bounds;
    for (int minute = 10; minute < 24 * 60; minute += 10)
        bounds.push_back(
            Store::RowKeys::TextBound(fmt::format("{:02d}:{:02d}", minute / 60, minute % 60)));
    return bounds;
}

// Flight numbers folded to lower case: their first letter.
std::vector<std::string> NumberBounds() {
    std::vector<std::string> bounds;
    for (char letter = 'b'; letter <= 'z'; ++letter)
        bounds.push_back(Store::RowKeys::TextBound(std::string(1, letter)));
    return bounds;
}

}  // namespace

bool WriteSortedInOnePass(const Store& store, const SearchStatement& s, const TimeView& view,
                          const RowTexts& texts, const ChunkedFetch& how) {
    // A statement narrowed to a list of flights reads shares of the list; one ordered by number
    // compares the number as the engine's NOCASE does.
    const bool narrowed = s.narrowed == SearchStatement::Narrowed::RouteWords ||
                          s.narrowed == SearchStatement::Narrowed::Pair;
    const bool byNumber = narrowed && s.sortKey.empty() && s.order == "cs.voo, cs.linha";
    // The table's pass needs no index's order: only a narrowed list's shares do.
    if ((s.sortKey.empty() && !byNumber) || (narrowed && s.ordered) ||
        (s.narrowed != SearchStatement::Narrowed::No && !narrowed) || !OthersSeeTheSame(store))
        return false;
    const std::int64_t version = how.since >= 0 ? how.since : store.DataVersion();
    if (store.DataVersion() != version) return false;
    const std::int64_t last = store.QueryInt("SELECT coalesce(max(linha), 0) FROM cs");
    if (how.runText == 0 && !narrowed && last < kPassedTable) return false;
    const std::shared_ptr<const std::vector<std::int64_t>> list = NarrowedLinhas(s);
    const std::span<const std::int64_t> linhas =
        list ? std::span<const std::int64_t>(*list) : std::span<const std::int64_t>();
    unsigned parts = how.parts != 0
                         ? how.parts
                         : std::max(1u, std::min(kMostParts, std::thread::hardware_concurrency()));
    // Never a part without flights of its share.
    if (narrowed) parts = static_cast<unsigned>(std::clamp<std::size_t>(linhas.size(), 1, parts));
    const std::size_t runText = how.runText != 0 ? how.runText : kRunText;
    const std::size_t pieceRows = std::clamp<std::size_t>(how.chunkRows, 1, kPieceRows);
    std::optional<SortedRuns> runs;
    try {
        runs.emplace(how.folder, byNumber ? NumberBounds() : TimeBounds());
    } catch (const Error&) {
        return false;
    }
    // The table read in ranges of linha, never by another index (a timetable's dep OR dest);
    // the condition's parameters may be unnumbered.
    const std::size_t n = s.params.size();
    const std::string select = fmt::format("SELECT {}, {}, cs.linha FROM ", SelectList(s.columns),
                                           byNumber ? kFoldedNumberSql : s.sortKey);
    const std::string sql =
        narrowed ? fmt::format("{}{} WHERE {}", select, s.from, s.condition)
                 : fmt::format("{}cs NOT INDEXED WHERE ({}) AND cs.linha > ?{} AND cs.linha <= ?{}",
                               select, s.condition, n + 1, n + 2);
    // Large blocks from the system and back (RowTexts::holding) only for a narrowed list: the
    // table's pass, whose parts hold a run each, then faults in less new memory (10M flights,
    // tipo B73: 1.06-1.27 s against 1.19-1.52 s, 118-120 MB at the peak against 98-119 MB), where
    // the whole texts of rota --completa UR48 would take 185-207 MB against 127-131 MB.
    if (narrowed && texts.holding) texts.holding();
    const std::size_t ranges = std::size_t{parts} * kRangesAPart;
    std::atomic<std::size_t> next = 0;
    const bool read = ReadInParts(store, view, parts, [&](const Store& reader, std::size_t p) {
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
        const auto take = [&](ResultSet& rows, Store::RowKeys& piece) {
            texts.format(rows, text, ends);
            keys.Append(std::move(piece));
            if (text.size() >= runText) spill();
        };
        if (narrowed) {
            // A piece of the share at a time: the statement's own list is the piece.
            const std::size_t from = linhas.size() * p / parts,
                              to = linhas.size() * (p + 1) / parts;
            for (std::size_t at = from; at < to; at += pieceRows) {
                reader.QueryKeyedInPieces(
                    sql, WithLinhas(s, linhas.subspan(at, std::min(pieceRows, to - at))), pieceRows,
                    take);
            }
        } else {
            // Range after range, each the next one free; a run holds rows of any of them, sorted
            // by their keys, which end with linha.
            for (std::size_t r = next++; r < ranges; r = next++) {
                Params params = s.params;
                params.emplace_back(PartBound(last, r, ranges));
                params.emplace_back(PartBound(last, r + 1, ranges));
                reader.QueryKeyedInPieces(sql, params, pieceRows, take);
            }
        }
        if (keys.size() != 0) spill();
    });
    // Every part's transaction began after the first look: without a commit since, all read
    // one state of the store.
    if (!read || store.DataVersion() != version) return false;
    runs->Merge(texts.write, kWritten, parts);
    return true;
}

}  // namespace rpl
