#include "core/queries/paged_search.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/error.h"
#include "core/queries/projection.h"
#include "core/queries/timetable.h"
#include "core/store/derived.h"
#include "core/text/ascii.h"

namespace rpl {
namespace {

// Between two looks at `batch` and `stop`: often enough for a screenful at once.
constexpr std::size_t kBatchKeys = 64;
// A table of this many flights or more has the keys of a local time order read in parts.
constexpr std::int64_t kPartedTable = 100000;
constexpr unsigned kMostParts = 8;
// A route search of this many candidate flights or more has its keys read in parts.
constexpr std::size_t kPartedCandidates = 20000;

// The search's rows by linha, through the reader connection's one read transaction.
class SearchSource : public RowSource {
  public:
    SearchSource(Store reader, const TimeView& view, const StatementOf& statement)
        : reader_(std::move(reader)),
          projection_(reader_, view),
          statement_(statement(reader_, projection_)),
          // The keys after the statement's own values, which its columns may use.
          page_(fmt::format("SELECT k.key, {} FROM json_each(?{}) AS k CROSS JOIN cs "
                            "ON cs.linha = k.value ORDER BY k.key",
                            SelectList(statement_.columns), statement_.params.size() + 1)) {}

    const Store& reader() const { return reader_; }
    // The work that reads the keys may stop the reader's statements (nullptr: no more).
    void SetCancel(const CancelFlag* flag) { reader_.SetCancel(flag); }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const SqlColumn& c : statement_.columns) names.push_back(c.name);
        return names;
    }

    // The search's keys in its order (column -1) or by a column's text.
    std::string KeySql(int column, bool descending) const {
        std::string order = statement_.order;
        if (column >= 0 && static_cast<std::size_t>(column) < statement_.columns.size()) {
            const SqlColumn& c = statement_.columns[static_cast<std::size_t>(column)];
            order = fmt::format("coalesce(CAST(({}) AS TEXT), '') COLLATE BINARY{}, {}",
                                c.sortKey.empty() ? c.expression : c.sortKey,
                                descending ? " DESC" : "", order);
        }
        return fmt::format("SELECT cs.linha FROM {} WHERE {} ORDER BY {}", statement_.from,
                           statement_.condition, order);
    }
    const Params& params() const { return statement_.params; }

    // The keys as KeySql orders them, to `key` until it returns false; the statement's own
    // order from the ranges of its index where it has them.
    void EachKey(int column, bool descending, const std::function<bool(std::int64_t)>& key) const {
        if (column >= 0 || !statement_.ordered)
            return reader_.QueryInts(KeySql(column, descending), statement_.params, key);
        reader_.QueryMergedEach(statement_.Parts("cs.linha"), kOrderedKeys,
                                [&](std::span<const std::string_view> cells) {
                                    return key(std::stoll(std::string(cells[0])));
                                });
    }

    const SearchStatement& statement() const { return statement_; }

    bool Read(std::span<const std::int64_t> keys, ResultSet& into) const override {
        // While another thread's statement of this connection is inside a step (the keys of a
        // sort, a fill's next key) the window does not wait for it: the cells come later.
        sqlite3_mutex* held = sqlite3_db_mutex(reader_.Handle());
        if (held != nullptr && sqlite3_mutex_try(held) != SQLITE_OK) return false;
        struct Leave {
            sqlite3_mutex* mutex;
            ~Leave() {
                if (mutex != nullptr) sqlite3_mutex_leave(mutex);
            }
        } leave{held};
        std::string list = "[";
        for (std::size_t i = 0; i < keys.size(); ++i)
            list += fmt::format("{}{}", i == 0 ? "" : ",", keys[i]);
        list += "]";
        const std::vector<std::string_view> none(statement_.columns.size());
        const auto upTo = [&](std::size_t rows) {
            while (into.rowCount() < rows) into.appendRow(none);
        };
        Params params = statement_.params;
        params.emplace_back(std::move(list));
        reader_.QueryEach(page_, params, [&](std::span<const std::string_view> cells) {
            // Every key names a row of the snapshot; a row missing all the same reads as empty.
            upTo(static_cast<std::size_t>(std::stoull(std::string(cells[0]))));
            into.appendRow(cells.subspan(1));
        });
        upTo(keys.size());
        return true;
    }

    std::vector<std::int64_t> Keys(int column, bool descending) const override {
        std::vector<std::int64_t> keys;
        EachKey(column, descending, [&](std::int64_t key) {
            keys.push_back(key);
            return true;
        });
        return keys;
    }

  private:
    Store reader_;
    Projection projection_;  // registers its functions on reader_ while the result lives
    SearchStatement statement_;
    std::string page_;
};

// A read transaction held for as long as a result lives keeps writers out of a store without a
// write-ahead log; a store read as it stands has no writers to keep out.
bool HoldsSnapshotBesideWriters(const Store& reader) {
    const std::string mode = LowerCase(reader.QueryText("PRAGMA journal_mode"));
    return mode == "wal" || sqlite3_db_readonly(reader.Handle(), "main") == 1;
}

}  // namespace

std::optional<std::vector<Store::RowKeys>> KeysInParts(const Store& store, const SearchStatement& s,
                                                       const TimeView& view, unsigned parts,
                                                       const CancelFlag* cancel) {
    if (s.ordered) return std::nullopt;
    const unsigned most = std::min(kMostParts, std::max(1u, std::thread::hardware_concurrency()));
    std::string sql;
    std::function<Params(std::size_t)> partParams;
    std::int64_t last = 0;
    std::span<const std::int64_t> candidates;
    std::shared_ptr<const std::vector<std::int64_t>> named;
    if (!s.sortKey.empty() && s.parted) {
        last = store.QueryInt("SELECT coalesce(max(linha), 0) FROM cs");
        if (parts == 0) parts = last < kPartedTable ? 1 : most;
        sql = fmt::format(
            "SELECT {}, cs.linha FROM {} WHERE {} AND cs.linha > ?{} AND cs.linha <= ?{}",
            s.sortKey, s.from, s.condition, s.params.size() + 1, s.params.size() + 2);
        partParams = [&](std::size_t p) {
            Params params = s.params;
            params.emplace_back(PartBound(last, p, parts));
            params.emplace_back(PartBound(last, p + 1, parts));
            return params;
        };
    } else if (s.narrowed == SearchStatement::Narrowed::RouteWords &&
               s.order == "cs.voo, cs.linha" &&
               // voo's order without regard to case is then the byte order of its lower case.
               store.QueryText("SELECT lower('\u00C3A')") == "\u00C3a") {
        if (parts == 0) parts = s.candidates < kPartedCandidates ? 1 : most;
        // The flights the route words name, shared out among the parts.
        if (parts >= 2 && (named = NarrowedLinhas(s))) candidates = *named;
        sql = fmt::format("SELECT {}, cs.linha FROM {} WHERE {}", kFoldedNumberSql, s.from,
                          s.condition);
        partParams = [&](std::size_t p) {
            const std::size_t from = candidates.size() * p / parts;
            const std::size_t to = candidates.size() * (p + 1) / parts;
            Params params = s.params;
            params.front() = JsonLinhas(candidates.subspan(from, to - from));
            return params;
        };
    }
    if (!partParams || parts < 2) return std::nullopt;
    std::vector<Store::RowKeys> keys(parts);
    std::vector<char> done(parts, 0);
    const auto run = [&](std::size_t p) {
        try {
            Store part = store.OpenForOneThread();
            // Page by page, as the paged result's reader: the window keeps no mapped pages.
            const Store::Unmapped unmapped(part);
            // Its own time functions: the statement calls them on this connection.
            const Projection mine(part, view);
            part.SetCancel(cancel);
            part.QueryKeys(sql, partParams(p), keys[p]);
            keys[p].Sort();
            done[p] = 1;
        } catch (const std::exception&) {
            // This part is not there (or was cancelled): the one statement runs instead.
        }
    };
    {
        std::vector<std::jthread> threads;
        for (std::size_t p = 1; p < parts; ++p) threads.emplace_back(run, p);
        run(0);
    }
    if (std::find(done.begin(), done.end(), 0) != done.end()) return std::nullopt;
    return keys;
}

void PageStatement(const Store& store, const TimeView& view, const StatementOf& statement,
                   const std::function<void()>& whole,
                   const std::function<std::optional<std::int64_t>(const Store&)>& expected,
                   ResultSet& into, const PagedRun& run) {
    std::error_code ec;
    std::optional<Store> reader;
    // A file no longer there (moved away while the window holds it open) is read whole through
    // the window's connection, as before.
    try {
        if (std::filesystem::is_regular_file(store.path(), ec)) reader = store.OpenAgain();
    } catch (const Error&) {
        reader.reset();
    }
    if (!reader || !HoldsSnapshotBesideWriters(*reader)) {
        whole();
        return;
    }
    // Read, not mapped: a mapped page the search touched stays in the window's memory for as
    // long as the result lives (all flights: the whole table).
    reader->ExecuteScript("PRAGMA mmap_size = 0");
    // Other connections read what the reader's snapshot holds when no connection but the
    // store's own (which writes nothing meanwhile) committed between the two looks at this.
    const bool watched = sqlite3_get_autocommit(store.Handle()) != 0;
    const std::int64_t version = watched ? store.DataVersion() : 0;
    // Every read of the result from here on sees the store as it is now.
    reader->ExecuteScript("BEGIN");
    reader->QueryInt("SELECT count(*) FROM sqlite_master");
    auto source = std::make_shared<SearchSource>(std::move(*reader), view, statement);
    into = ResultSet(source->Names(), source);
    if (expected) {
        if (const auto rows = expected(source->reader()))
            into.setExpectedRows(static_cast<std::size_t>(*rows));
    }
    if (run.batch) run.batch();
    std::size_t n = 0;
    source->SetCancel(run.cancel);
    struct Uncancel {
        SearchSource& source;
        ~Uncancel() { source.SetCancel(nullptr); }
    } uncancel{*source};
    const auto append = [&](std::int64_t key) {
        into.appendKey(key);
        if (++n % kBatchKeys != 0) return true;
        if (run.batch) run.batch();
        return !(run.stop && run.stop());
    };
    std::optional<std::vector<Store::RowKeys>> parts;
    if (watched)
        parts = KeysInParts(source->reader(), source->statement(), view, run.parts, run.cancel);
    if (parts && store.DataVersion() != version) parts.reset();
    if (parts) {
        // Known now: a window can make room for all the keys at once.
        if (!into.expectedRows()) {
            std::size_t rows = 0;
            for (const Store::RowKeys& part : *parts) rows += part.size();
            into.setExpectedRows(rows);
        }
        Store::RowKeys::Merged(*parts, append);
    } else
        source->EachKey(-1, false, append);
    if (run.batch) run.batch();
}

void PageSearch(const Store& store, const SearchInput& input, const TimeView& view, ResultSet& into,
                const PagedRun& run) {
    PageStatement(
        store, view,
        [&](const Store& reader, const Projection& projection) {
            return SearchSql(reader, input, projection);
        },
        [&] { StreamSearch(store, input, view, into, run.batch); },
        // Every flight: the count the store keeps, before the rows.
        [&](const Store& reader) {
            return IsAllFlights(input) && !view.date ? KeptFlightCount(reader) : std::nullopt;
        },
        into, run);
}

void PageTimetable(const Store& store, const TimetableInput& input, const TimeView& view,
                   ResultSet& into, const PagedRun& run) {
    PageStatement(
        store, view,
        [&](const Store& reader, const Projection& projection) {
            return TimetableSql(reader, input, projection);
        },
        [&] { StreamTimetable(store, input, view, into, run.batch); }, {}, into, run);
}

}  // namespace rpl
