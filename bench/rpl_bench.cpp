// rpl_bench: the core calls that bench/run times, each in a process of its own so that its peak
// memory can be read, plus the statement capture that lets the sqlite3 program run the same SQL.
//
//   rpl_bench capture STORE WORK...              the statements of one run of WORK, as JSON
//   rpl_bench query STORE K WORK...              WORK once to warm up, then K times; seconds each
//   rpl_bench import-after STORE FOLDER          the bulk import with the indexes built after it
//   rpl_bench build STORE                        the timetable build of every aerodrome
//   rpl_bench build-limit STORE                  the same rows from one INSERT ... SELECT
//   rpl_bench build-proto STORE                  the build with a faster pair of statements
//   rpl_bench build-check STORE                  all three, compared row by row (and hora)
//   rpl_bench all-flights STORE                  the empty route search into a ResultSet
//   rpl_bench info STORE [--max-linha]           the start-up's count and validity
//   rpl_bench paged STORE SEARCH [COLUMN...]     a search as the window pages it: to its first
//                                                rows, to all, then a title sort by each column
//   rpl_bench plan STORE [FIELD=VALUE...] [sort=COLUMN...]   the planning page's search, paged
//                                                as `paged`; FIELD: de para empresa tipo partida
//                                                max-eet max-nm rota
//
// WORK: voo TEXT | od ORIGIN DEST | tipo TEXT | rota TEXT | timetable ICAO | montar (appends)
// `query` also takes --parts N: the connections a type search or timetable reads with at once.
// Every command takes --fuso N (default 3) and --pragma TEXT (repeatable), run on the connection
// before the work; the searches and the timetable also --hora fuso|aerodromo and --data
// YYYY-MM-DD, as the CLI has them. Results are "key=value" lines on stdout.
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "core/acquisition/bulk_import.h"
#include "core/acquisition/carrier_file.h"
#include "core/acquisition/carrier_set.h"
#include "core/aerodromes/local_time.h"
#include "core/log.h"
#include "core/output/timetable_build.h"
#include "core/planning/operating_date.h"
#include "core/queries/flight_store.h"
#include "core/queries/paged_search.h"
#include "core/queries/plan_search.h"
#include "core/queries/projection.h"
#include "core/queries/searches.h"
#include "core/queries/timetable.h"
#include "core/store/columns.h"
#include "core/store/like_pattern.h"
#include "core/store/store.h"
#include "sql_capture.h"

namespace {

using Clock = std::chrono::steady_clock;
using rpl::Store;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

sqlite3* Handle(Store& store) { return store.Handle(); }

struct Args {
    std::vector<std::string> words;
    std::vector<std::string> pragmas;  // --pragma "threads = 4": tried on the connection first
    int fuso = 3;
    rpl::TimeMode mode = rpl::TimeMode::Fuso;
    std::optional<std::chrono::sys_days> date;
    unsigned parts = 0;  // --parts N: see MakeWork

    rpl::TimeView View() const { return {fuso, mode, date}; }
};

Args Parse(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string_view w = argv[i];
        if (w == "--fuso" && i + 1 < argc)
            a.fuso = std::atoi(argv[++i]);
        else if (w == "--hora" && i + 1 < argc)
            a.mode = rpl::TimeModeFromText(argv[++i]).value_or(rpl::TimeMode::Fuso);
        else if (w == "--data" && i + 1 < argc)
            a.date = rpl::ParseDateOption(argv[++i], rpl::TodayUtc());
        else if (w == "--parts" && i + 1 < argc)
            a.parts = static_cast<unsigned>(std::atoi(argv[++i]));
        else if (w == "--pragma" && i + 1 < argc)
            a.pragmas.emplace_back(argv[++i]);
        else
            a.words.emplace_back(w);
    }
    return a;
}

Store OpenStore(const Args& a) {
    Store store = rpl::OpenFlightStore(a.words.at(1));
    for (const std::string& pragma : a.pragmas) store.ExecuteScript("PRAGMA " + pragma);
    return store;
}

// One request of the window, as the core runs it; yields the rows it shows.
using Work = std::function<std::size_t(Store&)>;

// oneStatement: a search runs as its one statement on this connection even where the core
// fetches it in parts on connections of its own, so that a capture holds the whole work.
// parts: the connections a sorted search or timetable reads with at once (0: the core's choice).
Work MakeWork(const std::vector<std::string>& w, std::size_t at, const rpl::TimeView& view,
              bool oneStatement = false, unsigned parts = 0) {
    if (oneStatement) parts = 1;
    const int fuso = view.fuso;
    auto need = [&](std::size_t n) {
        if (w.size() < at + 1 + n) throw std::runtime_error("missing argument for " + w[at]);
    };
    if (w.size() <= at) throw std::runtime_error("missing work");
    const std::string& kind = w[at];
    auto search = [view](rpl::SearchInput input) -> Work {
        return [input, view](Store& s) { return rpl::RunSearch(s, input, view).rowCount(); };
    };
    if (kind == "voo") {
        need(1);
        const rpl::SearchInput input{
            rpl::SearchKind::Number, w[at + 1], {}, rpl::NumberOrder::LocalDeparture};
        if (!oneStatement) return search(input);
        // On a large table the number's rows are read in ranges on connections of their own:
        // here on this one, where the capture sees them.
        return [input, view](Store& s) -> std::size_t {
            const rpl::Projection projection(s, view);
            rpl::ResultSet rs;
            rpl::QueryStatement(s, rpl::SearchSql(s, input, projection), view, rs, {}, 1);
            return rs.rowCount();
        };
    }
    if (kind == "od") {
        need(2);
        const rpl::SearchInput input{rpl::SearchKind::OriginDestination, w[at + 1], w[at + 2]};
        if (!oneStatement) return search(input);
        // The pair's list read again on this connection, where the capture sees its statements.
        return [input, view](Store& s) -> std::size_t {
            const rpl::Projection projection(s, view);
            rpl::SearchStatement statement = rpl::SearchSql(s, input, projection);
            if (statement.narrowed == rpl::SearchStatement::Narrowed::Pair)
                statement.params.front() = rpl::PairCandidates(s, input, view, 1).value();
            rpl::ResultSet rs;
            rpl::QueryStatement(s, statement, view, rs, {});
            return rs.rowCount();
        };
    }
    if (kind == "tipo") {
        need(1);
        const rpl::SearchInput input{rpl::SearchKind::Type, w[at + 1], {}};
        if (parts == 0) return search(input);
        return [input, view, parts](Store& s) -> std::size_t {
            const rpl::Projection projection(s, view);
            rpl::ResultSet rs;
            rpl::QueryStatement(s, rpl::SearchSql(s, input, projection), view, rs, {}, parts);
            return rs.rowCount();
        };
    }
    if (kind == "rota" || kind == "rota-completa") {
        need(1);
        const rpl::SearchInput input{rpl::SearchKind::Route,
                                     w[at + 1],
                                     {},
                                     rpl::NumberOrder::LocalDeparture,
                                     kind == "rota-completa"};
        if (!oneStatement) return search(input);
        return [input, view](Store& s) -> std::size_t {
            const rpl::Projection projection(s, view);
            rpl::ResultSet rs;
            rpl::QueryStatement(s, rpl::SearchSql(s, input, projection), view, rs, {});
            return rs.rowCount();
        };
    }
    if (kind == "timetable") {
        need(1);
        const rpl::TimetableInput input{w[at + 1], {}, {}, rpl::TimetableDay::All};
        // What the timetable page runs for one click: the check, FillHora, the query.
        return [input, view, parts](Store& s) -> std::size_t {
            if (rpl::CheckTimetable(input) || rpl::CheckTimetableAerodrome(s, input.code))
                throw std::runtime_error("timetable refused");
            rpl::FillHora(s, input.code);
            if (parts == 0) return rpl::RunTimetable(s, input, view).rowCount();
            const rpl::Projection projection(s, view);
            rpl::ResultSet rs;
            rpl::QueryStatement(s, rpl::TimetableSql(s, input, projection), view, rs, {}, parts);
            return rs.rowCount();
        };
    }
    if (kind == "montar")
        return [fuso](Store& s) { return rpl::BuildAllTimetables(s, fuso).rowsAppended; };
    throw std::runtime_error("unknown work " + kind);
}

std::string Json(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c < 0x20) {
            out += fmt::format("\\u{:04x}", c);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out + "\"";
}

int Capture(const Args& a) {
    Store store = OpenStore(a);
    const Work work = MakeWork(a.words, 2, a.View(), /*oneStatement=*/true);
    std::vector<rpl::bench::CapturedStatement> statements;
    std::size_t rows = 0;
    {
        rpl::bench::SqlCapture capture(Handle(store));
        rows = work(store);
        statements = capture.statements();
    }
    std::string out = "{\"rows\": " + std::to_string(rows) + ", \"statements\": [";
    for (std::size_t i = 0; i < statements.size(); ++i) {
        out += i ? ", " : "";
        out += "{\"sql\": " + Json(statements[i].sql) + ", \"params\": [";
        for (std::size_t p = 0; p < statements[i].params.size(); ++p)
            out += (p ? ", [" : "[") + Json(statements[i].params[p].first) + ", " +
                   Json(statements[i].params[p].second) + "]";
        out += "]}";
    }
    out += "]}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}

int Query(const Args& a) {
    Store store = OpenStore(a);
    const int k = std::atoi(a.words.at(2).c_str());
    const Work work = MakeWork(a.words, 3, a.View(), false, a.parts);
    const std::size_t rows = work(store);  // warm-up, as the peer's first run
    const auto start = Clock::now();
    for (int i = 0; i < k; ++i) work(store);
    std::printf("rows=%zu\nseconds=%.9f\n", rows, Since(start) / k);
    return 0;
}

// The log's cost to a search: the search k times with the log off (as every run without
// --verbose or RPL_LOG), then with it on and its lines dropped; and what the log costs when off:
// one check of its flag per statement, timed alone.
int LogCost(const Args& a) {
    Store store = OpenStore(a);
    const int k = std::atoi(a.words.at(2).c_str());
    const Work work = MakeWork(a.words, 3, a.View(), false, a.parts);
    const std::size_t rows = work(store);
    auto start = Clock::now();
    for (int i = 0; i < k; ++i) work(store);
    const double off = Since(start) / k;
    std::atomic<std::int64_t> lines{0};
    rpl::log::SetSink([&lines](rpl::log::Topic, std::string_view) { ++lines; });
    start = Clock::now();
    for (int i = 0; i < k; ++i) work(store);
    const double on = Since(start) / k;
    rpl::log::SetSink({});
    constexpr int kChecks = 50'000'000;
    volatile int seen = 0;
    start = Clock::now();
    for (int i = 0; i < kChecks; ++i) seen = seen + rpl::log::On();
    const double check = Since(start) / kChecks;
    std::printf("rows=%zu\noff_seconds=%.9f\non_seconds=%.9f\nlines=%.2f\ncheck_seconds=%.12f\n",
                rows, off, on, static_cast<double>(lines.load()) / k, check);
    return 0;
}

// ImportCarrierFile's loop with the values bound in place (SQLITE_STATIC) instead of copied.
std::int64_t ImportStaticBinds(Store& store, const std::filesystem::path& path,
                               rpl::GuardMode mode) {
    sqlite3* db = Handle(store);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, rpl::InsertFlightSql().c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    rpl::LineReader reader(path);
    rpl::RplFlight f;
    std::string_view line;
    std::int64_t rows = 0;
    while (reader.Next(line)) {
        try {
            if (!rpl::ParseFlightLine(line, f)) continue;
        } catch (const rpl::Error&) {
            if (mode == rpl::GuardMode::kUnguarded) throw;
            continue;
        }
        int index = 0;
        for (const rpl::FlightColumn& column : rpl::kFlightColumns) {
            const std::string& text = f.*column.member;
            sqlite3_bind_text(st, ++index, text.data(), static_cast<int>(text.size()),
                              SQLITE_STATIC);
        }
        if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(st);
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

// The import as BulkImport runs it, but with the indexes of cs dropped for the load and built
// again after it, inside the same transaction. Options try further changes of the import:
//   --static-binds   bind the parsed values in place instead of copying them
//   --cache-kib N    PRAGMA cache_size = -N for the import
//   --threads N      PRAGMA threads = N (helper threads of the index sort)
//   --sync-normal    PRAGMA synchronous = NORMAL (no sync of the log at commit)
int ImportAfter(const Args& a) {
    bool staticBinds = false;
    bool syncNormal = false;
    int cacheKib = 0;
    int threads = 0;
    for (std::size_t i = 3; i < a.words.size(); ++i) {
        const std::string& w = a.words[i];
        if (w == "--static-binds")
            staticBinds = true;
        else if (w == "--sync-normal")
            syncNormal = true;
        else if (w == "--cache-kib" && i + 1 < a.words.size())
            cacheKib = std::stoi(a.words[++i]);
        else if (w == "--threads" && i + 1 < a.words.size())
            threads = std::stoi(a.words[++i]);
        else
            throw std::runtime_error("unknown option " + w);
    }
    Store store = OpenStore(a);
    const std::filesystem::path folder = a.words.at(2);
    if (cacheKib) store.ExecuteScript(fmt::format("PRAGMA cache_size = -{}", cacheKib));
    if (threads) store.ExecuteScript(fmt::format("PRAGMA threads = {}", threads));
    if (syncNormal) store.ExecuteScript("PRAGMA synchronous = NORMAL");
    const auto start = Clock::now();
    Store::Transaction transaction(store);
    const rpl::ResultSet indexes = store.Query(
        "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'cs' AND sql IS "
        "NOT NULL");
    for (std::size_t i = 0; i < indexes.rowCount(); ++i)
        store.ExecuteScript(fmt::format("DROP INDEX \"{}\"", indexes.value(i, 0)));
    store.Execute("DELETE FROM cs");
    std::int64_t rows = 0;
    for (const rpl::Carrier& carrier : rpl::ImportList()) {
        const auto path = rpl::FindCarrierFile(folder, carrier.name);
        rows += staticBinds ? ImportStaticBinds(store, path, carrier.guard)
                            : rpl::ImportCarrierFile(store, path, carrier.guard).rows;
    }
    const double loaded = Since(start);
    for (std::size_t i = 0; i < indexes.rowCount(); ++i)
        store.ExecuteScript(std::string(indexes.value(i, 1)));
    const double indexed = Since(start);
    rpl::StoreValidity(store,
                       rpl::ReadValidityStart(rpl::FindCarrierFile(folder, rpl::kValiditySource)));
    transaction.Commit();
    std::printf("rows=%lld\nseconds=%.6f\nload=%.6f\nindexes=%.6f\n", static_cast<long long>(rows),
                Since(start), loaded, indexed - loaded);
    return 0;
}

// The rows of the timetable build from one set-based statement: every flight at its departure
// where that aerodrome is some flight's destination, and at its arrival where it only arrives;
// by aerodrome, local time and stored order.
std::string BuildLimitSql(int fuso) {
    const std::string when = fmt::format("'{:+d} hours'", -fuso);
    return fmt::format(
        "INSERT INTO timetable (localidade, horario, voo, dep, dest, tipo, rota, vel, fl, eobt, "
        "eet, dias, obs, desde, ate) "
        "SELECT x, '1899-12-30 ' || strftime('%H:%M', t, {0}) || ':00' AS h, voo, dep, dest, "
        "tipo, rota, vel, fl, '1899-12-30 ' || strftime('%H:%M', eobt, {0}) || ':00', "
        "'1899-12-30 ' || strftime('%H:%M', eet) || ':00', dias, obs, desde, ate FROM ("
        "  SELECT dep AS x, eobt AS t, * FROM cs "
        "  WHERE dep IN (SELECT dest FROM cs WHERE length(dest) >= 4) "
        "  UNION ALL "
        "  SELECT dest AS x, {1} AS t, * FROM cs "
        "  WHERE length(dest) >= 4 AND (dep IS NULL OR dep <> dest)) "
        "ORDER BY x COLLATE NOCASE, h, linha",
        when, rpl::ArrivalValueSql());
}

void EmptyTimetable(Store& store) { store.Execute("DELETE FROM timetable"); }

std::size_t RunLimit(Store& store, int fuso) {
    Store::Transaction t(store);
    const auto rows = static_cast<std::size_t>(store.Execute(BuildLimitSql(fuso)));
    t.Commit();
    return rows;
}

// BuildAllTimetables' steps with two statements changed: the rows come from one scan of cs
// (the limit's statement) instead of a join through the aerodrome list, and hora's test "the
// departure is listed" is one IN over the listed codes instead of a probe per row.
std::size_t BuildProto(Store& store, int fuso) {
    constexpr const char* kListed = "SELECT DISTINCT dest AS x FROM cs WHERE length(dest) >= 4";
    const auto aerodromes = store.QueryInt("SELECT count(*) FROM (SELECT DISTINCT dest FROM cs)");
    if (aerodromes == 0) return 0;
    const std::string last = store.QueryText(
        fmt::format("SELECT x FROM ({}) ORDER BY x COLLATE NOCASE DESC LIMIT 1", kListed));
    const bool anyListed = store.QueryInt(fmt::format("SELECT EXISTS ({})", kListed)) != 0;
    std::size_t rows = 0;
    Store::Transaction transaction(store);
    if (anyListed) {
        rows = static_cast<std::size_t>(store.Execute(BuildLimitSql(fuso)));
        const std::string depListed = "(cs.dep IN (SELECT dest FROM cs WHERE length(dest) >= 4))";
        const std::string destListed = "(length(cs.dest) >= 4)";
        store.Execute(
            fmt::format("UPDATE cs SET hora = CASE WHEN {0} AND (NOT {1} OR cs.dep >= cs.dest) "
                        "THEN cs.eobt ELSE {2} END WHERE {0} OR {1}",
                        depListed, destListed, rpl::ArrivalValueSql()));
    }
    transaction.Commit();
    if (anyListed) rpl::RunTimetable(store, {last, {}, {}, rpl::TimetableDay::All}, fuso);
    return rows;
}

enum class BuildKind { kOurs, kLimit, kProto };

int Build(const Args& a, BuildKind kind) {
    Store store = OpenStore(a);
    EmptyTimetable(store);
    const auto start = Clock::now();
    std::size_t rows = 0;
    switch (kind) {
        case BuildKind::kOurs:
            rows = rpl::BuildAllTimetables(store, a.fuso).rowsAppended;
            break;
        case BuildKind::kLimit:
            rows = RunLimit(store, a.fuso);
            break;
        case BuildKind::kProto:
            rows = BuildProto(store, a.fuso);
            break;
    }
    std::printf("rows=%zu\nseconds=%.6f\n", rows, Since(start));
    return 0;
}

// Rows of `timetable` that differ from the snapshot temp.built (by position).
std::int64_t TimetableDiffers(const Store& store) {
    return store.QueryInt(
        "SELECT (SELECT count(*) FROM timetable) - (SELECT count(*) FROM temp.built) + "
        "(SELECT count(*) FROM temp.built b LEFT JOIN timetable t ON t.rowid = b.r WHERE "
        "t.rowid IS NULL OR b.localidade IS NOT t.localidade OR b.horario IS NOT t.horario OR "
        "b.voo IS NOT t.voo OR b.dep IS NOT t.dep OR b.dest IS NOT t.dest OR b.tipo IS NOT "
        "t.tipo OR b.rota IS NOT t.rota OR b.vel IS NOT t.vel OR b.fl IS NOT t.fl OR b.eobt IS "
        "NOT t.eobt OR b.eet IS NOT t.eet OR b.dias IS NOT t.dias OR b.obs IS NOT t.obs OR "
        "b.desde IS NOT t.desde OR b.ate IS NOT t.ate)");
}

// The core's build against the limit (same rows) and the prototype (same rows, same hora).
int BuildCheck(const Args& a) {
    Store store = OpenStore(a);
    EmptyTimetable(store);
    store.Execute("UPDATE cs SET hora = NULL");
    const std::size_t ours = rpl::BuildAllTimetables(store, a.fuso).rowsAppended;
    store.ExecuteScript(
        "DROP TABLE IF EXISTS temp.built; CREATE TEMP TABLE built AS SELECT rowid AS r, * FROM "
        "timetable; DROP TABLE IF EXISTS temp.hora; CREATE TEMP TABLE hora AS SELECT linha, "
        "hora FROM cs");
    EmptyTimetable(store);
    RunLimit(store, a.fuso);
    const std::int64_t limitDiffers = TimetableDiffers(store);
    EmptyTimetable(store);
    store.Execute("UPDATE cs SET hora = NULL");
    BuildProto(store, a.fuso);
    const std::int64_t protoDiffers = TimetableDiffers(store);
    const std::int64_t horaDiffers = store.QueryInt(
        "SELECT count(*) FROM cs JOIN temp.hora h USING (linha) WHERE cs.hora IS NOT h.hora");
    std::printf("rows=%zu\nlimit_differs=%lld\nproto_differs=%lld\nproto_hora_differs=%lld\n", ours,
                static_cast<long long>(limitDiffers), static_cast<long long>(protoDiffers),
                static_cast<long long>(horaDiffers));
    return limitDiffers == 0 && protoDiffers == 0 && horaDiffers == 0 ? 0 : 1;
}

// The empty route search: the whole ResultSet, then the same statement stepped by the engine
// alone, with the time its first row takes (what a grid filling as rows come would wait for).
int AllFlights(const Args& a) {
    Store store = OpenStore(a);
    const rpl::SearchInput input{rpl::SearchKind::Route, "", {}};
    auto start = Clock::now();
    std::size_t rows = rpl::RunSearch(store, input, a.fuso).rowCount();
    const double whole = Since(start);

    std::string sql;
    {
        rpl::bench::SqlCapture capture(Handle(store));
        rpl::RunSearch(store, {rpl::SearchKind::Route, "\x01", {}}, a.fuso);  // finds nothing
        sql = capture.statements().back().sql;  // the search's own, after any look-up
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(Handle(store), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(Handle(store)));
    const std::string pattern = rpl::ContainsPattern("");
    sqlite3_bind_text(st, 1, pattern.data(), static_cast<int>(pattern.size()), SQLITE_STATIC);
    start = Clock::now();
    double first = 0;
    std::size_t stepped = 0;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (stepped++ == 0) first = Since(start);
        for (int i = 0; i < columns; ++i) sqlite3_column_text(st, i);
    }
    const double engine = Since(start);
    sqlite3_finalize(st);
    if (stepped != rows) throw std::runtime_error("the engine alone found other rows");
    std::printf("rows=%zu\nseconds=%.6f\nengine=%.6f\nfirst_row=%.6f\n", rows, whole, engine,
                first);
    return 0;
}

// SEARCH: voo TEXT | od ORIGIN DEST | tipo TEXT | rota TEXT (rota "" is every flight).
int Paged(const Args& a) {
    const std::vector<std::string>& w = a.words;
    if (w.size() < 4) throw std::runtime_error("paged STORE SEARCH TEXT [COLUMN...]");
    rpl::SearchInput input{rpl::SearchKind::Route, w[3], {}};
    std::size_t columnsAt = 4;
    if (w[2] == "voo") input.kind = rpl::SearchKind::Number;
    if (w[2] == "tipo") input.kind = rpl::SearchKind::Type;
    if (w[2] == "od") {
        if (w.size() < 5) throw std::runtime_error("od ORIGIN DEST");
        input = {rpl::SearchKind::OriginDestination, w[3], w[4]};
        columnsAt = 5;
    }
    const Store store = OpenStore(a);
    rpl::ResultSet rs;
    double first = -1;
    const auto start = Clock::now();
    rpl::PageSearch(store, input, a.View(), rs,
                    {[&] {
                         if (first < 0 && rs.rowCount() > 0) first = Since(start);
                     },
                     {},
                     {}});
    const double all = Since(start);
    std::printf("rows=%zu\npaged=%d\nfirst_rows=%.6f\nall_rows=%.6f\n", rs.rowCount(),
                rs.paged() ? 1 : 0, first, all);
    for (std::size_t i = columnsAt; i < w.size(); ++i) {
        const auto sorting = Clock::now();
        rs.setSortText(w[i] + " ASC");
        std::printf("sort_%s=%.6f\n", w[i].c_str(), Since(sorting));
    }
    return 0;
}

int Plan(const Args& a) {
    const std::vector<std::string>& w = a.words;
    rpl::PlanTexts texts;
    std::vector<std::string> sorts;
    for (std::size_t i = 2; i < w.size(); ++i) {
        const auto eq = w[i].find('=');
        if (eq == std::string::npos) throw std::runtime_error("plan: FIELD=VALUE, not " + w[i]);
        const std::string field = w[i].substr(0, eq), value = w[i].substr(eq + 1);
        std::string* into = field == "de"        ? &texts.from
                            : field == "para"    ? &texts.to
                            : field == "empresa" ? &texts.airline
                            : field == "tipo"    ? &texts.type
                            : field == "partida" ? &texts.window
                            : field == "max-eet" ? &texts.maxEet
                            : field == "max-nm"  ? &texts.maxNm
                            : field == "rota"    ? &texts.route
                                                 : nullptr;
        if (field == "sort")
            sorts.push_back(value);
        else if (into)
            *into = value;
        else
            throw std::runtime_error("plan: no field " + field);
    }
    const auto read = rpl::ReadPlanTexts(texts);
    if (const auto* refusal = std::get_if<rpl::PlanRefusal>(&read))
        throw std::runtime_error(refusal->message);
    const Store store = OpenStore(a);
    rpl::ResultSet rs;
    double first = -1;
    const auto start = Clock::now();
    rpl::PagePlan(store, std::get<rpl::PlanInput>(read), a.View(), rs,
                  {[&] {
                       if (first < 0 && rs.rowCount() > 0) first = Since(start);
                   },
                   {},
                   {}});
    const double all = Since(start);
    std::printf("rows=%zu\npaged=%d\nfirst_rows=%.6f\nall_rows=%.6f\n", rs.rowCount(),
                rs.paged() ? 1 : 0, first, all);
    for (const std::string& column : sorts) {
        const auto sorting = Clock::now();
        rs.setSortText(column + " ASC");
        std::printf("sort_%s=%.6f\n", column.c_str(), Since(sorting));
    }
    return 0;
}

// What the status bar needs at start-up (the CLI's info without its libraries): open the store,
// count the flights, read the validity. --max-linha counts by the highest linha instead, which
// equals the count while linha runs 1..N.
int Info(const Args& a) {
    const bool maxLinha = a.words.size() > 2 && a.words[2] == "--max-linha";
    const auto start = Clock::now();
    const Store store = OpenStore(a);
    const std::int64_t count =
        maxLinha ? store.QueryInt("SELECT max(linha) FROM cs") : rpl::CountFlights(store);
    const std::string validity = rpl::StoredValidity(store);
    std::printf("%s\n%s\nseconds=%.6f\n", rpl::FlightCountText(count).c_str(),
                rpl::ValidityText(validity).c_str(), Since(start));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Args a = Parse(argc, argv);
    try {
        if (a.words.size() >= 2) {
            const std::string& command = a.words[0];
            if (command == "capture") return Capture(a);
            if (command == "query") return Query(a);
            if (command == "logcost") return LogCost(a);
            if (command == "import-after") return ImportAfter(a);
            if (command == "build") return Build(a, BuildKind::kOurs);
            if (command == "build-limit") return Build(a, BuildKind::kLimit);
            if (command == "build-proto") return Build(a, BuildKind::kProto);
            if (command == "build-check") return BuildCheck(a);
            if (command == "all-flights") return AllFlights(a);
            if (command == "info") return Info(a);
            if (command == "paged") return Paged(a);
            if (command == "plan") return Plan(a);
        }
        std::fprintf(stderr, "usage: see the head of bench/rpl_bench.cpp\n");
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rpl_bench: %s\n", e.what());
        return 1;
    }
}
