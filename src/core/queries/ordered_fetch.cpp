#include "core/queries/ordered_fetch.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <exception>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <variant>

#include <fmt/format.h>
#include <sqlite3.h>

#include "core/error.h"
#include "core/queries/projection.h"
#include "core/queries/searches.h"

namespace rpl {
namespace {

// 10M flights, tipo B73 as a whole process: 8 parts 3.3 s, 12 3.0 s, 14 about the same. A
// narrowed statement's parts stay eight: its rows are held longer (rota UR48 at 10M: 170 MB at
// its peak with eight, 212 MB with twelve).
constexpr unsigned kMostParts = 12;
constexpr unsigned kMostNarrowedParts = 8;
// A table of this many linhas or more is read on several connections at once.
constexpr long double kPartedTable = 100000;
// A share of a chunk smaller than this is not worth a connection of its own.
constexpr std::size_t kLeastShare = 1024;

// A connection of its own in a read transaction of its own, reading page by page: through the
// memory map every page it touched would stay resident (a 10M store is about 3 GB). One thread
// at a time uses it (its part of the order, then its share of each chunk in turn), so it is
// opened without the engine's lock of the connection.
struct Reader {
    Reader(const Store& store, const TimeView& view)
        : store(store.OpenForOneThread()), projection(this->store, view) {
        this->store.ExecuteScript("PRAGMA mmap_size = 0; BEGIN");
    }
    Store store;
    // Its own time functions: the statements call them on this connection.
    Projection projection;
};

std::int64_t ToInt(std::string_view text) {
    std::int64_t v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// Runs `work(p)` for every p in [0, n) at once, on this thread and n - 1 others; the first
// failure is thrown once all have ended.
template <typename Work>
void AtOnce(std::size_t n, const Work& work) {
    std::vector<std::exception_ptr> failed(n);
    {
        std::vector<std::jthread> threads;
        const auto run = [&](std::size_t p) {
            try {
                work(p);
            } catch (...) {
                failed[p] = std::current_exception();
            }
        };
        for (std::size_t p = 1; p < n; ++p) threads.emplace_back(run, p);
        run(0);
    }
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
}

class ChunkFetch {
  public:
    ChunkFetch(std::vector<std::unique_ptr<Reader>>& readers, const SearchStatement& s,
               bool narrowed)
        : readers_(readers), s_(s), narrowed_(narrowed) {
        for (const SqlColumn& c : s.columns) names_.push_back(c.name);
        // The linhas' list after the condition, whose parameters may be unnumbered.
        sql_ = fmt::format(
            "SELECT {}, cs.linha FROM cs NOT INDEXED WHERE ({}) AND cs.linha IN (SELECT value "
            "FROM json_each(?{}))",
            SelectList(s.columns), s.condition, s.params.size() + 1);
    }

    ResultSet Empty() const { return ResultSet(names_); }

    // The rows of `linhas`, in that order.
    ResultSet Fetch(std::span<const std::int64_t> linhas) const {
        // Each connection reads a share in linha order, the table's own.
        std::vector<std::pair<std::int64_t, std::uint32_t>> byLinha(linhas.size());
        for (std::size_t i = 0; i < linhas.size(); ++i)
            byLinha[i] = {linhas[i], static_cast<std::uint32_t>(i)};
        std::sort(byLinha.begin(), byLinha.end());
        const std::size_t parts =
            std::clamp<std::size_t>(linhas.size() / kLeastShare, 1, readers_.size());
        struct Share {
            ResultSet rows;
            std::vector<std::uint32_t> places;  // per row read: its place in `linhas`
        };
        std::vector<Share> shares(parts);
        AtOnce(parts, [&](std::size_t p) {
            const std::size_t from = byLinha.size() * p / parts;
            const std::size_t to = byLinha.size() * (p + 1) / parts;
            std::vector<std::int64_t> ofShare(to - from);
            for (std::size_t i = from; i < to; ++i) ofShare[i - from] = byLinha[i].first;
            // A narrowed statement's own list is the chunk's share too: the engine then looks
            // up only these.
            Params params = narrowed_ ? WithLinhas(s_, ofShare) : s_.params;
            params.emplace_back(JsonLinhas(ofShare));
            Share& share = shares[p];
            share.rows = ResultSet(names_);
            share.rows.reserve(to - from, 0);
            const auto first = byLinha.begin() + static_cast<std::ptrdiff_t>(from);
            const auto last = byLinha.begin() + static_cast<std::ptrdiff_t>(to);
            readers_[p]->store.QueryEach(
                sql_, params, [&](std::span<const std::string_view> cells) {
                    const std::int64_t linha = ToInt(cells.back());
                    const auto at =
                        std::lower_bound(first, last, std::pair{linha, std::uint32_t{0}});
                    if (at == last || at->first != linha) throw Error("linha lida fora da lista");
                    share.places.push_back(at->second);
                    share.rows.appendRow(cells.first(cells.size() - 1));
                });
        });
        ResultSet out = std::move(shares.front().rows);
        std::vector<std::uint32_t> stored(linhas.size(), UINT32_MAX);
        std::uint32_t k = 0;
        for (std::size_t p = 0; p < parts; ++p) {
            if (p > 0) out.appendRows(std::move(shares[p].rows));
            for (const std::uint32_t place : shares[p].places) stored[place] = k++;
        }
        // One state of the store for every connection: a row of the order is still there.
        if (k != linhas.size() ||
            std::find(stored.begin(), stored.end(), UINT32_MAX) != stored.end())
            throw Error("resultado mudou durante a leitura");
        out.permuteRows(stored);
        return out;
    }

  private:
    std::vector<std::unique_ptr<Reader>>& readers_;
    const SearchStatement& s_;
    bool narrowed_;
    std::vector<std::string> names_;
    std::string sql_;
};

// The order of a statement whose ordered parts follow one another (SearchStatement::
// orderedInTurn), read from the index instead of the table: the ranges at once on the readers,
// their linhas put one after the other.
std::vector<std::int64_t> OrderFromParts(std::vector<std::unique_ptr<Reader>>& readers,
                                         const Store& store, const TimeView& view,
                                         const SearchStatement& s) {
    const SearchStatement::InTurn& order = *s.orderedInTurn;
    std::vector<std::vector<std::int64_t>> pieces(order.ranges.size());
    std::atomic<std::size_t> next = 0;
    AtOnce(readers.size(), [&](std::size_t r) {
        readers[r] = std::make_unique<Reader>(store, view);
        for (std::size_t i = next++; i < pieces.size(); i = next++) {
            // By the key alone the index gives the rows without a sort; the rows of one key
            // (in the index by type, then linha) are put in linha order here.
            std::vector<std::int64_t>& linhas = pieces[i];
            std::string key;
            std::size_t run = 0;
            const auto endRun = [&] {
                std::sort(linhas.begin() + static_cast<std::ptrdiff_t>(run), linhas.end());
                run = linhas.size();
            };
            readers[r]->store.QueryEach(
                fmt::format("SELECT {0}, cs.linha FROM cs INDEXED BY {1} WHERE {2} AND ({3}) "
                            "ORDER BY {0}",
                            order.key, order.index, order.ranges[i], s.condition),
                s.params, [&](std::span<const std::string_view> cells) {
                    if (cells[0] != key) {
                        endRun();
                        key = cells[0];
                    }
                    linhas.push_back(ToInt(cells[1]));
                });
            endRun();
        }
    });
    std::size_t n = 0;
    for (const std::vector<std::int64_t>& piece : pieces) n += piece.size();
    std::vector<std::int64_t> linhas;
    linhas.reserve(n);
    for (const std::vector<std::int64_t>& piece : pieces)
        linhas.insert(linhas.end(), piece.begin(), piece.end());
    return linhas;
}

// The order of a statement read by the readers at once, each the keys of its range of linha
// (`bound`: where part p's range ends) or of its share of the narrowed list, the keys sorted.
template <typename Bound>
std::vector<std::int64_t> OrderFromRanges(
    std::vector<std::unique_ptr<Reader>>& readers, const Store& store, const TimeView& view,
    const SearchStatement& s, const std::shared_ptr<const std::vector<std::int64_t>>& narrowed,
    const Bound& bound) {
    const std::size_t parts = readers.size();
    std::vector<Store::LinhaOrder> orders(parts);
    AtOnce(parts, [&](std::size_t p) {
        readers[p] = std::make_unique<Reader>(store, view);
        const std::size_t n = narrowed ? narrowed->size() : 0;
        Params params = narrowed
                            ? WithLinhas(s, std::span(*narrowed).subspan(
                                                n * p / parts, n * (p + 1) / parts - n * p / parts))
                            : s.params;
        std::string range;
        if (!narrowed && p > 0) {
            // The first and the last part are open at their ends.
            params.emplace_back(bound(p));
            range += fmt::format(" AND cs.linha > ?{}", params.size());
        }
        if (!narrowed && p + 1 < parts) {
            params.emplace_back(bound(p + 1));
            range += fmt::format(" AND cs.linha <= ?{}", params.size());
        }
        readers[p]->store.QueryLinhaOrder(fmt::format("SELECT {}, cs.linha FROM {} WHERE {}{}",
                                                      s.sortKey, s.from, s.condition, range),
                                          params, orders[p]);
    });
    for (std::size_t p = 1; p < parts; ++p) orders.front().Append(std::move(orders[p]));
    return orders.front().Linhas();
}

}  // namespace

bool FetchInChunks(const Store& store, const SearchStatement& s, const TimeView& view,
                   const RowChunks& chunks, ChunkedFetch how) {
    std::error_code ec;
    if (s.sortKey.empty() || (s.ordered && !s.orderedInTurn) ||
        !std::filesystem::is_regular_file(store.path(), ec) ||
        sqlite3_get_autocommit(store.Handle()) == 0)
        return false;
    const std::int64_t version = how.since >= 0 ? how.since : store.DataVersion();
    const std::shared_ptr<const std::vector<std::int64_t>> narrowed = NarrowedLinhas(s);
    // Each in a query of its own, which reads one end of the table; both in one scan it whole
    // (10M flights: 1 s).
    const ResultSet bounds =
        store.Query("SELECT (SELECT min(linha) FROM cs), (SELECT max(linha) FROM cs)");
    const std::int64_t low = ToInt(bounds.value(0, 0)), high = ToInt(bounds.value(0, 1));
    const long double span = static_cast<long double>(high) - static_cast<long double>(low);
    unsigned parts = how.parts;
    if (parts == 0)
        parts = span < kPartedTable && !narrowed
                    ? 1u
                    : std::max(1u, std::min(narrowed ? kMostNarrowedParts : kMostParts,
                                            std::thread::hardware_concurrency()));
    // Never a part without flights of its share.
    if (narrowed)
        parts = static_cast<unsigned>(std::clamp<std::size_t>(narrowed->size(), 1, parts));
    // Where part p's range ends (the last one has no end).
    const auto bound = [&](std::size_t p) {
        return static_cast<std::int64_t>(static_cast<long double>(low) +
                                         span * static_cast<long double>(p) / parts);
    };

    // The order: each part reads the keys of a range of linha, or the ordered parts' pieces.
    std::vector<std::unique_ptr<Reader>> readers(parts);
    std::vector<std::int64_t> linhas;
    try {
        linhas = s.orderedInTurn && !narrowed
                     ? OrderFromParts(readers, store, view, s)
                     : OrderFromRanges(readers, store, view, s, narrowed, bound);
    } catch (const std::exception&) {
        // A part is not there: the caller runs the one statement instead.
        return false;
    }
    // Every transaction began after the first look: without a commit since, all read one state.
    if (store.DataVersion() != version) return false;

    const ChunkFetch fetch(readers, s, narrowed != nullptr);
    if (linhas.empty()) {
        chunks(fetch.Empty());
        return true;
    }
    const std::size_t size = std::max<std::size_t>(how.chunkRows, 1);
    const auto chunkAt = [&](std::size_t first) {
        return std::span(linhas).subspan(first, std::min(size, linhas.size() - first));
    };
    // The next chunk is read while the one before is handed over.
    std::future<ResultSet> next =
        std::async(std::launch::async, [&] { return fetch.Fetch(chunkAt(0)); });
    for (std::size_t first = 0; first < linhas.size(); first += size) {
        const ResultSet rows = next.get();
        if (first + size < linhas.size())
            next = std::async(std::launch::async,
                              [&, at = first + size] { return fetch.Fetch(chunkAt(at)); });
        chunks(rows);
    }
    return true;
}

}  // namespace rpl
