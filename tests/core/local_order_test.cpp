// The type search and the timetable read in local-time order from the indexes of the UTC time
// (on a store given them) must give the very rows, in the very order, of the same query sorted by
// the engine (the store without those indexes), whatever the stored times hold.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "core/acquisition/bulk_import.h"
#include "core/acquisition/carrier_set.h"
#include "core/error.h"
#include "core/progress.h"
#include "core/queries/flight_store.h"
#include "core/queries/ordered_fetch.h"
#include "core/queries/paged_search.h"
#include "core/queries/plan_search.h"
#include "core/queries/projection.h"
#include "core/queries/searches.h"
#include "core/queries/sorted_pass.h"
#include "core/queries/timetable.h"
#include "core/store/columns.h"
#include "core/store/derived.h"
#include "support/carrier_lines.h"
#include "support/same_lines.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using namespace std::chrono;
using testing::NewStore;
using testing::TempDir;

struct Row {
    const char* voo;
    const char* dep;
    const char* dest;
    const char* eobt;  // nullptr: NULL
    const char* eet;
    const char* tipo = "B738/M";
    const char* dias = "1234567";
};

// Around SBCT: equal minutes in several rows (linha decides), seconds, midnight on both sides of
// UTC, local midnight at the offsets tried, and times no stored flight of the import has.
const Row kRows[] = {
    {"GLO0001", "SBCT", "SBSP", "1899-12-30 10:30:00", "1899-12-30 01:00:00"},
    {"GLO0002", "SBSP", "SBCT", "1899-12-30 09:30:00", "1899-12-30 01:00:00"},  // arrives 10:30
    {"GLO0003", "SBCT", "SBRJ", "1899-12-30 10:30:00", "1899-12-30 00:40:00", "B737/M"},
    {"TAM0004", "SBCT", "SBRJ", "1899-12-30 10:30:45", "1899-12-30 00:40:00"},  // seconds
    {"TAM0005", "SBCT", "SBRJ", "1899-12-30 10:30:10", "1899-12-30 00:40:00", "B733/M"},
    {"TAM0006", "SBRJ", "SBCT", "1899-12-30 23:30:00", "1899-12-30 01:30:00"},  // arrives 01:00
    {"TAM0007", "SBCT", "SBGR", "1899-12-30 02:59:00", "1899-12-30 00:50:00", "B738/M", "1000000"},
    {"TAM0008", "SBCT", "SBGR", "1899-12-30 03:00:00", "1899-12-30 00:50:00", "B738/M", "0000007"},
    {"TAM0009", "SBGR", "SBCT", "1899-12-30 20:10:00", "1899-12-30 00:50:00"},  // 21:00 there
    {"TAM0010", "SBCT", "SBCT", "1899-12-30 12:00:00", "1899-12-30 00:50:00"},  // and back
    {"AZU0011", "sbct", "SBFL", "1899-12-30 00:00:00", "1899-12-30 00:50:00"},  // case
    {"AZU0012", nullptr, "SBCT", "1899-12-30 05:00:00", "1899-12-30 00:50:00"},
    {"AZU0013", "SBCT", "SBFL", nullptr, "1899-12-30 00:50:00"},
    {"AZU0014", "SBFL", "SBCT", "1899-12-30 05:00:00", nullptr},
    {"AZU0015", "SBCT", "SBFL", "10:30", "1899-12-30 00:50:00"},  // a time alone
    {"AZU0016", "SBCT", "SBFL", "xx", "1899-12-30 00:50:00"},
    {"AZU0017", "SBFL", "SBCT", "", "1899-12-30 00:50:00"},
    {"AZU0018", "SBCT", "SBFL", "1899-12-30 24:30:00", "1899-12-30 00:50:00"},
    {"AZU0019", "SBCT", "SBFL", "1899-12-30 10:29:59.9996", "1899-12-30 00:50:00"},
    {"AZU0020", "SBCT", "SBFL", "1899-13-30 10:00:00", "1899-12-30 00:50:00"},
    {"AZU0021", "SBFL", "SBCT", "2026-03-03 23:59:00", "1899-12-30 00:02:00"},  // another day
    {"AZU0022", "SBCT", "SBFL", "1899-12-31 00:10:00", "1899-12-30 00:50:00"},
    {"GLO0023", "SBCT", "SBSP", "1899-12-30 10:30:00", "1899-12-30 01:00:00", "B737/M"},
    {"GLO0024", "SBSP", "SBCT", "1899-12-30 21:00:00", "1899-12-30 05:59:00"},  // 02:59
};

// A commit by another connection at the first key a statement reads (commit_on_first_key):
// it changes the type of AZU0011 through the store at gWriteMeanwhile, once.
const std::filesystem::path* gWriteMeanwhile = nullptr;

void CommitOnFirstKey(sqlite3_context* context, int, sqlite3_value** values) {
    if (const auto* path = std::exchange(gWriteMeanwhile, nullptr)) {
        Store writer = OpenFlightStore(*path);
        writer.Execute("UPDATE cs SET tipo = 'A320/M' WHERE voo = 'AZU0011'");
    }
    sqlite3_result_value(context, values[0]);
}

void RegisterCommitOnFirstKey(sqlite3* db) {
    sqlite3_create_function(db, "commit_on_first_key", 1, SQLITE_UTF8, nullptr, CommitOnFirstKey,
                            nullptr, nullptr);
}

class LocalOrder : public ::testing::Test {
  protected:
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");

    void SetUp() override {
        {
            Store::Transaction t(store);
            AddTimeOrderIndexes(store);
            t.Commit();
        }
        // Many flights around the clock, so the engine has something to choose between.
        for (int i = 0; i < 200; ++i) {
            const std::string t = fmt::format("1899-12-30 {:02d}:{:02d}:00", (i * 7) % 24, i % 60);
            Insert({"ONE0100", i % 3 ? "SBCT" : "SBPA", i % 2 ? "SBCT" : "SBPA", t.c_str(),
                    "1899-12-30 01:10:00", i % 4 ? "B738/M" : "A320/M"});
        }
        for (const Row& r : kRows) Insert(r);
        // A time held as a number (a Julian day), as a hand edit may leave it.
        store.Execute(
            "INSERT INTO cs (voo, dep, dest, eobt, eet, tipo, dias, desde, ate) VALUES "
            "('AZU0099', 'SBCT', 'SBFL', 2415019.25, '1899-12-30 00:50:00', 'B738/M', '1234567', "
            "'151017', 'UFN   ')");
    }
    // Another connection to the store whose statements may call commit_on_first_key, which
    // commits through gWriteMeanwhile at its first call: a commit while the parts read.
    Store Watched() const {
        std::vector<ConnectionInit> inits(FlightStoreInits().begin(), FlightStoreInits().end());
        inits.push_back(RegisterCommitOnFirstKey);
        return Store::Open(dir / "cs.sss", inits);
    }
    void Insert(const Row& r) {
        const auto text = [](const char* s) { return s ? Param(std::string(s)) : Param(nullptr); };
        store.Execute(
            "INSERT INTO cs (voo, dep, dest, eobt, eet, tipo, dias, desde, ate, rota, obs) VALUES "
            "(?, ?, ?, ?, ?, ?, ?, '151017', 'UFN   ', 'DCT', '')",
            {text(r.voo), text(r.dep), text(r.dest), text(r.eobt), text(r.eet), text(r.tipo),
             text(r.dias)});
    }
};

std::string Dump(const ResultSet& rs) {
    std::string out;
    for (const std::string& c : rs.columns()) out += c + "|";
    out += "\n";
    for (std::size_t r = 0; r < rs.rowCount(); ++r) {
        for (std::size_t c = 0; c < rs.columnCount(); ++c) out += std::string(rs.value(r, c)) + "|";
        out += "\n";
    }
    return out;
}

int Capture(unsigned, void* context, void* statement, void*) {
    static_cast<std::vector<std::string>*>(context)->emplace_back(
        sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    return 0;
}

TEST_F(LocalOrder, TypeSearchAndTimetableGiveTheSortedRowsInTheSortedOrder) {
    const sys_days wednesday = sys_days(year(2026) / March / 4);
    std::vector<TimeView> views;
    for (int fuso : {3, 0, -3, 14, -5, 27})
        for (TimeMode mode : {TimeMode::Fuso, TimeMode::Aerodromo})
            views.emplace_back(fuso, mode, std::nullopt);
    views.emplace_back(3, TimeMode::Fuso, wednesday);
    views.emplace_back(-3, TimeMode::Fuso, wednesday);
    views.emplace_back(3, TimeMode::Aerodromo, wednesday);
    const std::vector<SearchInput> searches = {{SearchKind::Type, "B73", {}},
                                               {SearchKind::Type, "/", {}},
                                               {SearchKind::Type, "B73", {}, {}, true}};
    const std::vector<TimetableInput> timetables = {{"SBCT", {}, {}, TimetableDay::All},
                                                    {"SBCT", "GLO", "B73", TimetableDay::All},
                                                    {"SBCT", {}, {}, TimetableDay::Seg},
                                                    {"SBCT", {}, {}, TimetableDay::Dom},
                                                    {"SBCT", {}, {}, TimetableDay::All, true}};
    // The planning page without aerodromes reads the type order index too.
    PlanInput planB73;
    planB73.type = "B73";
    const std::vector<PlanInput> plans = {{}, planB73};

    const auto runAll = [&] {
        std::vector<std::string> out;
        for (const TimeView& v : views) {
            for (const SearchInput& s : searches) {
                out.push_back(Dump(RunSearch(store, s, v)));
                // The window's form: the keys in the search's order, the cells read by page.
                ResultSet paged;
                PageSearch(store, s, v, paged, {});
                out.push_back(Dump(paged));
            }
            for (const TimetableInput& t : timetables) {
                out.push_back(Dump(RunTimetable(store, t, v)));
                ResultSet paged;
                PageTimetable(store, t, v, paged, {});
                out.push_back(Dump(paged));
            }
            for (const PlanInput& p : plans) {
                out.push_back(Dump(RunPlan(store, p, v)));
                ResultSet paged;
                PagePlan(store, p, v, paged, {});
                out.push_back(Dump(paged));
            }
        }
        return out;
    };
    std::vector<std::string> statements;
    sqlite3_trace_v2(store.Handle(), SQLITE_TRACE_STMT, Capture, &statements);
    const std::vector<std::string> ordered = runAll();
    sqlite3_trace_v2(store.Handle(), 0, nullptr, nullptr);
    std::size_t byIndex = 0;
    for (const std::string& sql : statements) byIndex += sql.find("INDEXED BY") != sql.npos;
    ASSERT_GT(byIndex, 0u) << "the ordered statements did not run";

    testing::DropEveryTimeOrderIndex(store);
    const std::vector<std::string> sorted = runAll();
    ASSERT_EQ(ordered.size(), sorted.size());
    std::size_t c = 0;
    for (const TimeView& v : views) {
        const std::string name =
            fmt::format("fuso {} {}{}", v.fuso, TimeModeText(v.mode), v.date ? " with a date" : "");
        for (const SearchInput& s : searches) {
            EXPECT_EQ(ordered[c], sorted[c]) << name << ", tipo " << s.text;
            // The whole result is sorted by its keys outside the engine, the paged one by it.
            EXPECT_EQ(sorted[c], sorted[c + 1]) << name << ", tipo " << s.text << ", the engine";
            EXPECT_EQ(ordered[c + 1], sorted[c]) << name << ", tipo " << s.text << ", by page";
            c += 2;
        }
        for (const TimetableInput& t : timetables) {
            EXPECT_EQ(ordered[c], sorted[c]) << name << ", timetable " << t.airline << " " << t.type
                                             << " day " << static_cast<int>(t.day);
            EXPECT_GT(std::count(sorted[c].begin(), sorted[c].end(), '\n'), 2) << name;
            EXPECT_EQ(sorted[c], sorted[c + 1]) << name << ", timetable, the engine";
            EXPECT_EQ(ordered[c + 1], sorted[c]) << name << ", timetable by page";
            c += 2;
        }
        for (const PlanInput& p : plans) {
            EXPECT_EQ(ordered[c], sorted[c]) << name << ", plan " << p.type;
            EXPECT_GT(std::count(sorted[c].begin(), sorted[c].end(), '\n'), 2) << name;
            EXPECT_EQ(sorted[c], sorted[c + 1]) << name << ", plan " << p.type << ", the engine";
            EXPECT_EQ(ordered[c + 1], sorted[c]) << name << ", plan " << p.type << ", by page";
            c += 2;
        }
    }
}

// A large table is read in parts at once on connections of their own for the type search and
// a busy aerodrome's timetable: the rows and their order are the engine's sort of the one
// statement, also where the parts meet and where many flights share a minute.
TEST(LocalOrderInParts, TheRowsAndOrderOfTheEnginesSort) {
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");
    // Without the type order index the type search too is read in parts.
    testing::DropEveryTimeOrderIndex(store);
    store.ExecuteScript(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120000) "
        "INSERT INTO cs (voo, tipo, dep, dest, eobt, eet, dias, rota, obs, desde, ate) "
        "SELECT 'GLO' || (i % 977), CASE i % 3 WHEN 0 THEN 'B738/M' WHEN 1 THEN 'A320/M' "
        "ELSE 'B737/M' END, CASE WHEN i % 5 = 0 THEN 'SBCT' ELSE 'SBPA' END, "
        "CASE WHEN i % 7 = 0 THEN 'SBCT' ELSE 'SBRJ' END, "
        "CASE WHEN i % 1000 = 0 THEN NULL ELSE printf('1899-12-30 %02d:%02d:00', (i / 7) % 24, "
        "(i * 13) % 4) END, '1899-12-30 01:10:00', '1234567', 'DCT', '', '151017', 'UFN' "
        "FROM n");
    // Stored by hand at the lowest linhas: the first part starts below them.
    store.ExecuteScript(
        "INSERT INTO cs (linha, voo, tipo, dep, dest, eobt, eet, dias) VALUES "
        "(-5, 'GLO1', 'B738/M', 'SBCT', 'SBRJ', '1899-12-30 10:00:00', '1899-12-30 01:00:00', "
        "'1234567'), (0, 'GLO2', 'B737/M', 'SBPA', 'SBCT', '1899-12-30 11:00:00', "
        "'1899-12-30 01:00:00', '1234567')");
    for (const TimeView& view : {TimeView(3, TimeMode::Fuso, std::nullopt),
                                 TimeView(0, TimeMode::Aerodromo, std::nullopt)}) {
        SCOPED_TRACE(TimeModeText(view.mode));
        const SearchInput type{SearchKind::Type, "B73", {}};
        const TimetableInput timetable{"SBCT", {}, {}, TimetableDay::All};
        std::string engineType, engine;
        {
            const Projection projection(store, view);
            const SearchStatement s = SearchSql(store, type, projection);
            engineType = Dump(store.Query(s.Sql(), s.params));
            const SearchStatement t = TimetableSql(store, timetable, projection);
            engine = Dump(store.Query(t.Sql(), t.params));
        }
        EXPECT_GT(std::count(engine.begin(), engine.end(), '\n'), 30000);
        EXPECT_TRUE(rpl::testing::SameLines(Dump(RunSearch(store, type, view)), engineType));
        EXPECT_TRUE(rpl::testing::SameLines(Dump(RunTimetable(store, timetable, view)), engine));
    }
}

// On a store without those indexes the window reads the keys of a search by local time in ranges
// of linha at once, each sorted on a connection of its own, then merged: the engine's ORDER BY of
// the one statement, also where ranges meet inside a minute, past local midnight, for the
// odd times and for every split.
TEST_F(LocalOrder, KeysReadInPartsAndMergedAreTheEnginesOrder) {
    testing::DropEveryTimeOrderIndex(store);
    // Stored by hand at the lowest linhas: the first range starts below them.
    store.ExecuteScript("INSERT INTO cs (linha, " + FlightColumnList() + ") SELECT -4, " +
                        FlightColumnList("cs.") + " FROM cs WHERE linha = 2; INSERT INTO cs " +
                        "(linha, " + FlightColumnList() + ") SELECT 0, " + FlightColumnList("cs.") +
                        " FROM cs WHERE linha = 5");
    const sys_days wednesday = sys_days(year(2026) / March / 4);
    const TimeView views[] = {{3, TimeMode::Fuso, std::nullopt},
                              {-3, TimeMode::Fuso, std::nullopt},
                              {14, TimeMode::Fuso, std::nullopt},
                              {3, TimeMode::Aerodromo, std::nullopt},
                              {3, TimeMode::Fuso, wednesday}};
    PlanInput acrossMidnight;
    acrossMidnight.window = DepartureWindow{22 * 60, 2 * 60};
    PlanInput b73;
    b73.type = "B73";
    PlanInput twoOrigins;
    twoOrigins.from = {"SBCT", "SBPA"};
    twoOrigins.window = DepartureWindow{20 * 60, 9 * 60};
    const struct {
        const char* name;
        std::function<SearchStatement(const Projection&)> statement;
    } works[] = {
        {"tipo B73",
         [&](const Projection& p) {
             return SearchSql(store, {SearchKind::Type, "B73", {}}, p);
         }},
        {"tipo /",
         [&](const Projection& p) {
             return SearchSql(store, {SearchKind::Type, "/", {}}, p);
         }},
        {"timetable SBCT",
         [&](const Projection& p) {
             SearchStatement s = TimetableSql(store, {"SBCT", {}, {}, TimetableDay::All}, p);
             s.parted = true;  // a busy aerodrome's
             return s;
         }},
        {"plan, every flight", [&](const Projection& p) { return PlanSql(store, {}, p); }},
        {"plan 22:00-02:00",
         [&](const Projection& p) { return PlanSql(store, acrossMidnight, p); }},
        {"plan B73", [&](const Projection& p) { return PlanSql(store, b73, p); }},
        {"plan from two, 20:00-09:00",
         [&](const Projection& p) { return PlanSql(store, twoOrigins, p); }},
    };
    for (const TimeView& view : views) {
        const Projection projection(store, view);
        for (const auto& work : works) {
            const SearchStatement s = work.statement(projection);
            std::string engine;
            store.QueryInts(fmt::format("SELECT cs.linha FROM {} WHERE {} ORDER BY {}", s.from,
                                        s.condition, s.order),
                            s.params, [&](std::int64_t linha) {
                                engine += std::to_string(linha) + " ";
                                return true;
                            });
            ASSERT_GT(std::count(engine.begin(), engine.end(), ' '), 4) << work.name;
            for (unsigned parts : {2u, 3u, 7u, 40u}) {
                SCOPED_TRACE(fmt::format("{}, fuso {} {}{}, {} parts", work.name, view.fuso,
                                         TimeModeText(view.mode), view.date ? " with a date" : "",
                                         parts));
                auto keys = KeysInParts(store, s, view, parts);
                ASSERT_TRUE(keys.has_value());
                std::string merged;
                Store::RowKeys::Merged(*keys, [&](std::int64_t linha) {
                    merged += std::to_string(linha) + " ";
                    return true;
                });
                EXPECT_EQ(merged, engine);
            }
        }
    }
}

// The paged result whose keys were read in parts holds the rows of the engine's sort; a write
// committed by another connection after the result's own snapshot began (here at its first
// batch, before the parts read) leaves it the rows of that snapshot all the same.
TEST_F(LocalOrder, APagedResultReadInPartsHoldsItsSnapshotsRowsAlsoWhenAWriteCameMeanwhile) {
    testing::DropEveryTimeOrderIndex(store);
    const SearchInput b73{SearchKind::Type, "B73", {}};
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "a write meanwhile" : "no write");
        const std::string before = Dump(RunSearch(store, b73, 3));
        bool first = true;
        ResultSet paged;
        PagedRun run;
        run.parts = 3;
        run.batch = [&] {
            if (!write || !first) return;
            first = false;
            Store writer = store.OpenAgain();
            Store::Transaction t(writer);
            writer.Execute("DELETE FROM cs WHERE voo = 'GLO0003'");
            writer.Execute(
                "INSERT INTO cs (voo, dep, dest, eobt, eet, tipo, dias, desde, ate, rota, obs) "
                "VALUES ('NEW0001', 'SBCT', 'SBSP', '1899-12-30 04:00:00', "
                "'1899-12-30 01:00:00', 'B738/M', '1234567', '151017', 'UFN   ', 'DCT', '')");
            t.Commit();
        };
        PageSearch(store, b73, 3, paged, run);
        ASSERT_TRUE(paged.paged());
        EXPECT_EQ(Dump(paged), before);
        if (write) {
            EXPECT_NE(Dump(RunSearch(store, b73, 3)), before) << "the write changed nothing";
        }
    }
}

// The chunks of a result fetched in its order, one after the other.
struct Chunked {
    bool handed = false;
    std::size_t chunks = 0;
    std::string rows;
};

Chunked FetchedInChunks(const Store& store, const SearchStatement& s, const TimeView& view,
                        ChunkedFetch how) {
    Chunked out;
    out.handed = FetchInChunks(
        store, s, view,
        [&](const ResultSet& chunk) {
            ++out.chunks;
            const std::string dump = Dump(chunk);
            // The column names once, then every chunk's rows.
            out.rows += out.chunks == 1 ? dump : dump.substr(dump.find('\n') + 1);
        },
        how);
    return out;
}

// The views a large result is read in: local midnight at several UTC hours, aerodromo mode, a
// date.
std::vector<TimeView> LargeResultViews() {
    const sys_days wednesday = sys_days(year(2026) / March / 4);
    return {TimeView(0),
            TimeView(3),
            TimeView(-3),
            TimeView(14),
            TimeView(23),
            TimeView(3, TimeMode::Aerodromo, std::nullopt),
            TimeView(3, TimeMode::Fuso, wednesday),
            TimeView(-3, TimeMode::Aerodromo, wednesday)};
}

// The large results' statements, named: type searches (one of every flight with the whole
// route, one of none) and timetables (all days, an airline and type, one day with the whole
// route).
std::vector<std::pair<std::string, SearchStatement>> LargeResultStatements(
    const Store& store, const Projection& projection) {
    const std::vector<SearchInput> searches = {{SearchKind::Type, "B73", {}},
                                               {SearchKind::Type, "/", {}, {}, true},
                                               {SearchKind::Type, "ZZZ", {}}};
    const std::vector<TimetableInput> timetables = {{"SBCT", {}, {}, TimetableDay::All},
                                                    {"SBCT", "GLO", "B73", TimetableDay::All},
                                                    {"SBCT", {}, {}, TimetableDay::Dom, true}};
    std::vector<std::pair<std::string, SearchStatement>> statements;
    for (const SearchInput& in : searches)
        statements.emplace_back("tipo " + in.text, SearchSql(store, in, projection));
    for (const TimetableInput& in : timetables)
        statements.emplace_back("timetable " + in.airline + in.type,
                                TimetableSql(store, in, projection));
    return statements;
}

// Large results are handed over a chunk at a time, their rows fetched by linha on several
// connections: the rows and their order are the engine's ORDER BY of the one statement, across
// ties of a minute, times past local midnight, keys that are NULL or no time, every chunk size
// and number of connections; a result without rows is one empty chunk with the columns.
TEST_F(LocalOrder, ChunksFetchedByLinhaComeInTheEnginesOrder) {
    testing::DropEveryTimeOrderIndex(store);
    const std::vector<ChunkedFetch> hows = {{1, 1}, {2, 3}, {3, 64}, {3, 100000}};
    for (const TimeView& v : LargeResultViews()) {
        const Projection projection(store, v);
        for (const auto& [name, s] : LargeResultStatements(store, projection)) {
            const std::string engine = Dump(store.Query(s.Sql(), s.params));
            const std::size_t rows =
                static_cast<std::size_t>(std::count(engine.begin(), engine.end(), '\n') - 1);
            for (const ChunkedFetch& how : hows) {
                SCOPED_TRACE(fmt::format("fuso {} {}{}, {}, {} parts, chunks of {}", v.fuso,
                                         TimeModeText(v.mode), v.date ? " with a date" : "", name,
                                         how.parts, how.chunkRows));
                const Chunked fetched = FetchedInChunks(store, s, v, how);
                ASSERT_TRUE(fetched.handed);
                EXPECT_EQ(fetched.rows, engine);
                EXPECT_EQ(fetched.chunks,
                          std::max<std::size_t>(1, (rows + how.chunkRows - 1) / how.chunkRows));
            }
        }
    }
}

// With the type order index the type search's order is read from it, an hour of the key at a
// time on the connections, the rows of one minute put in linha order: the same rows in the same
// order as the engine's ORDER BY, at every offset (local midnight at any UTC hour), for NULL
// keys and a time held as a number; in aerodromo mode there is no such order, and a date's
// condition reads the table's columns: the table is read as before.
TEST_F(LocalOrder, TheTypeSearchsOrderReadFromItsIndexIsTheEngines) {
    const sys_days wednesday = sys_days(year(2026) / March / 4);
    const std::vector<TimeView> views = {TimeView(0),
                                         TimeView(3),
                                         TimeView(-3),
                                         TimeView(14),
                                         TimeView(23),
                                         TimeView(3, TimeMode::Fuso, wednesday),
                                         TimeView(3, TimeMode::Aerodromo, std::nullopt)};
    const std::vector<SearchInput> searches = {{SearchKind::Type, "B73", {}},
                                               {SearchKind::Type, "/", {}, {}, true},
                                               {SearchKind::Type, "ZZZ", {}}};
    for (const TimeView& v : views) {
        const Projection projection(store, v);
        for (const SearchInput& in : searches) {
            SearchStatement s = SearchSql(store, in, projection);
            EXPECT_EQ(s.orderedInTurn.has_value(), v.mode == TimeMode::Fuso && !v.date);
            // As the search in chunks reads it: the table, where the index does not serve.
            if (!s.orderedInTurn) s.ordered = nullptr;
            const std::string engine = Dump(store.Query(s.Sql(), s.params));
            for (const ChunkedFetch& how : {ChunkedFetch{1, 7}, ChunkedFetch{4, 64}}) {
                SCOPED_TRACE(fmt::format("fuso {} {}{}, tipo {}, {} parts, chunks of {}", v.fuso,
                                         TimeModeText(v.mode), v.date ? " with a date" : "",
                                         in.text, how.parts, how.chunkRows));
                const Chunked fetched = FetchedInChunks(store, s, v, how);
                ASSERT_TRUE(fetched.handed);
                EXPECT_EQ(fetched.rows, engine);
            }
        }
    }
}

// A commit by another connection while the order is read: nothing is handed and the caller
// runs the one statement, which reads the store as it is after the commit. A store read inside
// a transaction of its own connection is not fetched on others either.

// `s`, which commits on its first key, fetched in chunks: nothing is handed, after the commit
// happened; fetched again, the statement's rows as the store is now, changed by the commit.
void ExpectACommitMeanwhileHandsNothing(const Store& watched, const SearchStatement& s,
                                        const TimeView& view, ChunkedFetch how,
                                        const std::filesystem::path& path) {
    const std::string before = Dump(watched.Query(s.Sql(), s.params));
    gWriteMeanwhile = &path;
    const Chunked fetched = FetchedInChunks(watched, s, view, how);
    EXPECT_EQ(gWriteMeanwhile, nullptr) << "the commit did not happen";
    EXPECT_FALSE(fetched.handed);
    EXPECT_EQ(fetched.chunks, 0u);
    const std::string after = Dump(watched.Query(s.Sql(), s.params));
    EXPECT_NE(after, before);
    const Chunked again = FetchedInChunks(watched, s, view, how);
    EXPECT_TRUE(again.handed);
    EXPECT_EQ(again.rows, after);
}

TEST_F(LocalOrder, ACommitWhileTheOrderIsReadHandsNothing) {
    testing::DropEveryTimeOrderIndex(store);
    const Store watched = Watched();
    const TimeView view(3);
    const Projection projection(watched, view);
    const SearchInput b73{SearchKind::Type, "B73", {}};
    SearchStatement s = SearchSql(watched, b73, projection);
    s.sortKey = "commit_on_first_key(" + s.sortKey + ")";
    const std::filesystem::path path = dir / "cs.sss";
    // Without a commit meanwhile the same statement is fetched, without the flight now an A320.
    ExpectACommitMeanwhileHandsNothing(watched, s, view, {2, 4}, path);

    // The search in chunks falls back to the one statement after such a commit.
    gWriteMeanwhile = &path;
    std::string searched;
    SearchInChunks(watched, b73, view, [&](const ResultSet& chunk) { searched += Dump(chunk); });
    EXPECT_EQ(searched, Dump(RunSearch(store, b73, view)));
    // The path is this test's own: no later test in the process may commit through it.
    gWriteMeanwhile = nullptr;

    store.ExecuteScript("BEGIN; SELECT count(*) FROM cs;");
    EXPECT_FALSE(FetchedInChunks(store, s, view, {2, 4}).handed) << "inside a transaction";
    store.ExecuteScript("COMMIT");
}

// The same when the order is read from the type order index.
TEST_F(LocalOrder, ACommitWhileTheOrderIsReadFromTheIndexHandsNothing) {
    const Store watched = Watched();
    const TimeView view(3);
    const Projection projection(watched, view);
    SearchStatement s = SearchSql(watched, {SearchKind::Type, "B73", {}}, projection);
    ASSERT_TRUE(s.orderedInTurn.has_value());
    s.condition = "commit_on_first_key(1) AND " + s.condition;
    ExpectACommitMeanwhileHandsNothing(watched, s, view, {3, 4}, dir / "cs.sss");
}

// Rows written as text in one pass over the table, sorted in runs kept in a temporary file and
// merged: each row's cells as Dump gives them.
struct Passed {
    bool written = false;
    std::string rows;
    std::size_t count = 0;
};

Passed PassedInRuns(const Store& store, const SearchStatement& s, const TimeView& view,
                    const ChunkedFetch& how) {
    Passed out;
    RowTexts texts;
    texts.format = [](const ResultSet& rows, std::string& text, std::vector<std::size_t>& ends) {
        const std::string dump = Dump(rows);
        std::size_t at = dump.find('\n') + 1;
        for (std::size_t r = 0; r < rows.rowCount(); ++r) {
            const std::size_t end = dump.find('\n', at) + 1;
            text.append(dump, at, end - at);
            ends.push_back(text.size());
            at = end;
        }
    };
    texts.write = [&](std::string_view text, std::size_t rows) {
        out.rows += text;
        out.count += rows;
    };
    out.written = WriteSortedInOnePass(store, s, view, texts, how);
    return out;
}

// Dump's rows without the line of the column names.
std::string DumpedRows(const ResultSet& rows) {
    const std::string dump = Dump(rows);
    return dump.substr(dump.find('\n') + 1);
}

// The one pass over the table gives the engine's ORDER BY of the one statement, whatever the
// parts, the runs (a piece of a few rows each, or a few hundred bytes) and the ranges of ten
// minutes they are merged in: ties of a minute across runs and parts, times past local midnight
// at every offset, NULL keys and a time held as a number, aerodromo mode, a date, and the empty
// result (nothing written).
TEST_F(LocalOrder, OnePassInSortedRunsGivesTheEnginesOrder) {
    TempDir temp;
    std::vector<ChunkedFetch> hows = {
        {1, 1000, -1, std::size_t{1} << 20}, {2, 5, -1, 1}, {3, 64, -1, 300}, {4, 1, -1, 1}};
    for (ChunkedFetch& how : hows) how.folder = temp.path();
    // With the time order indexes (an import's store: the statements then read them in the
    // window) and without them.
    for (const bool indexed : {true, false}) {
        if (!indexed) testing::DropEveryTimeOrderIndex(store);
        for (const TimeView& v : LargeResultViews()) {
            const Projection projection(store, v);
            for (const auto& [name, s] : LargeResultStatements(store, projection)) {
                const ResultSet engine = store.Query(s.Sql(), s.params);
                for (const ChunkedFetch& how : hows) {
                    SCOPED_TRACE(
                        fmt::format("{}, fuso {} {}{}, {}, {} parts, pieces of {}, runs of {}",
                                    indexed ? "indexed" : "without the time indexes", v.fuso,
                                    TimeModeText(v.mode), v.date ? " with a date" : "", name,
                                    how.parts, how.chunkRows, how.runText));
                    const Passed passed = PassedInRuns(store, s, v, how);
                    ASSERT_TRUE(passed.written);
                    EXPECT_EQ(passed.rows, DumpedRows(engine));
                    EXPECT_EQ(passed.count, engine.rowCount());
                }
            }
        }
    }
    // The temporary files have no name: none is left in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

// Where the pass cannot be made nothing is written and the caller reads as before: a temporary
// folder that is not there, a temporary file that cannot grow, a commit by another connection while
// the parts read, a transaction open on the store, a small table unless the runs' size is set.
TEST_F(LocalOrder, OnePassWritesNothingWhereItCannotBeMade) {
    testing::DropEveryTimeOrderIndex(store);
    const Store watched = Watched();
    const TimeView view(3);
    const Projection projection(watched, view);
    SearchStatement s = SearchSql(watched, {SearchKind::Type, "B73", {}}, projection);
    TempDir temp;
    ChunkedFetch how{3, 16, -1, 100, temp.path()};
    const Passed all = PassedInRuns(watched, s, view, how);
    ASSERT_TRUE(all.written);
    ASSERT_FALSE(all.rows.empty());

    ChunkedFetch nowhere = how;
    nowhere.folder = temp / "absent";
    const Passed absent = PassedInRuns(watched, s, view, nowhere);
    EXPECT_FALSE(absent.written);
    EXPECT_EQ(absent.rows, "");
    EXPECT_FALSE(std::filesystem::exists(temp / "absent"));

    {
        // A temporary file the system stops growing (a full disk): the write fails in a part.
        rlimit was{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
        const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = was;
        small.rlim_cur = 2048;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const Passed full = PassedInRuns(watched, s, view, how);
        setrlimit(RLIMIT_FSIZE, &was);
        std::signal(SIGXFSZ, ignored);
        EXPECT_FALSE(full.written);
        EXPECT_EQ(full.rows, "");
    }

    ChunkedFetch core = how;
    core.runText = 0;
    EXPECT_FALSE(PassedInRuns(watched, s, view, core).written) << "a small table";

    const std::filesystem::path path = dir / "cs.sss";
    SearchStatement committing = s;
    committing.sortKey = "commit_on_first_key(" + s.sortKey + ")";
    gWriteMeanwhile = &path;
    const Passed meanwhile = PassedInRuns(watched, committing, view, how);
    EXPECT_EQ(gWriteMeanwhile, nullptr) << "the commit did not happen";
    gWriteMeanwhile = nullptr;
    EXPECT_FALSE(meanwhile.written);
    EXPECT_EQ(meanwhile.rows, "");
    EXPECT_EQ(meanwhile.count, 0u);
    // Read again, the store as the commit left it: the flight now an A320 is gone.
    const Passed after = PassedInRuns(watched, s, view, how);
    EXPECT_TRUE(after.written);
    EXPECT_EQ(after.rows, DumpedRows(watched.Query(s.Sql(), s.params)));
    EXPECT_NE(after.rows, all.rows);

    store.ExecuteScript("BEGIN; SELECT count(*) FROM cs;");
    EXPECT_FALSE(PassedInRuns(store, s, view, how).written) << "inside a transaction";
    store.ExecuteScript("COMMIT");
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

// "Cancelar" reaches the parts' own connections: raised, no part gives its keys (the paged result
// then reads them on its own connection, which stops with Cancelled).
TEST_F(LocalOrder, ACancelStopsTheKeysReadInParts) {
    testing::DropEveryTimeOrderIndex(store);
    const Projection projection(store, 3);
    const SearchStatement s = SearchSql(store, {SearchKind::Type, "B73", {}}, projection);
    CancelFlag cancel;
    EXPECT_TRUE(KeysInParts(store, s, 3, 3, &cancel).has_value());
    cancel.Cancel();
    EXPECT_FALSE(KeysInParts(store, s, 3, 3, &cancel).has_value());
}

TEST_F(LocalOrder, TheOrderedStatementsNeedNoSortOfTheirRows) {
    std::vector<std::string> statements;
    sqlite3_trace_v2(store.Handle(), SQLITE_TRACE_STMT, Capture, &statements);
    RunSearch(store, {SearchKind::Type, "B73", {}}, 3);
    RunTimetable(store, {"SBCT", {}, {}, TimetableDay::All}, 3);
    sqlite3_trace_v2(store.Handle(), 0, nullptr, nullptr);
    std::size_t checked = 0;
    for (const std::string& sql : statements) {
        if (sql.find("INDEXED BY") == sql.npos) continue;
        ++checked;
        const ResultSet plan = store.Query("EXPLAIN QUERY PLAN " + sql);
        std::string details;
        for (std::size_t r = 0; r < plan.rowCount(); ++r)
            details += std::string(plan.value(r, "detail")) + "\n";
        // Within one minute the type index holds the types before linha: a sort of that
        // minute's rows alone, never of the whole result; the flights without a time (none
        // from an import) may be sorted.
        if (sql.find("IS NULL AND") == sql.npos && sql.find("IS NULL ORDER BY") == sql.npos) {
            EXPECT_EQ(details.find("USE TEMP B-TREE FOR ORDER BY"), details.npos) << sql << details;
        }
        EXPECT_EQ(details.find("SCAN"), details.npos) << sql << details;
    }
    // Three ranges at Fuso 3 (no key, from local midnight, before it); the timetable two sides.
    EXPECT_EQ(checked, 9u);
}

// A title sort of the paged timetable reads its keys again by that column: the whole result's
// sort in memory, ties in the timetable's order.
TEST_F(LocalOrder, APagedTimetableSortsByATitleAsTheWholeResultDoes) {
    for (const TimeView& v : {TimeView(3), TimeView(3, TimeMode::Aerodromo, std::nullopt)}) {
        const TimetableInput sbct{"SBCT", {}, {}, TimetableDay::All};
        ResultSet whole = RunTimetable(store, sbct, v);
        ResultSet paged;
        PageTimetable(store, sbct, v, paged, {});
        ASSERT_TRUE(paged.paged());
        for (const char* sort : {"Horario DESC", "voo ASC", "eet DESC", "dep ASC", ""}) {
            whole.setSortText(sort);
            paged.setSortText(sort);
            EXPECT_EQ(Dump(paged), Dump(whole)) << sort << " " << TimeModeText(v.mode);
        }
    }
}

std::size_t OrderedStatements(Store& store, const std::function<void()>& run) {
    std::vector<std::string> statements;
    sqlite3_trace_v2(store.Handle(), SQLITE_TRACE_STMT, Capture, &statements);
    run();
    sqlite3_trace_v2(store.Handle(), 0, nullptr, nullptr);
    return static_cast<std::size_t>(
        std::count_if(statements.begin(), statements.end(),
                      [](auto& s) { return s.find("INDEXED BY") != s.npos; }));
}

// A store is made with the type order index alone (the other two cost the import more). An
// older store without it, or with another index of its name, opens and is sorted, the same rows;
// the writes that bring a schema up to date other than the bulk import (a timetable's, a carrier
// file's load) leave it so, and the next import makes it. The other two are kept once given, and
// `indices remover` takes them and leaves the type's.
TEST_F(LocalOrder, TheIndexesAreKeptOnceGivenAndReadOnlyAsDefined) {
    const SearchInput b73{SearchKind::Type, "B73", {}, {}, false};
    const auto typeAndPlan = [&](const Store& s) {
        return Dump(RunSearch(s, b73, 3)) + Dump(RunPlan(s, {}, 3));
    };
    {
        TempDir fresh;
        const Store made = NewStore(fresh / "cs.sss");
        EXPECT_TRUE(HasTimeOrderIndex(made, kTypeOrderIndex));
        EXPECT_FALSE(HasIndex(made, kDepartureOrderIndex));
        EXPECT_FALSE(HasIndex(made, kArrivalOrderIndex));
    }
    const auto folder = dir / "rpl";
    std::filesystem::create_directories(folder);
    for (const Carrier& c : ImportList())
        testing::WriteFile(folder / c.name, testing::CarrierText(c.name, 2, "01/03/26"));
    const char* const olderForms[] = {
        "DROP INDEX cs_partida_tipo",
        "DROP INDEX cs_partida_tipo; "
        "CREATE INDEX cs_partida_tipo ON cs (strftime('%H:%M', eobt, '+0 hours'))",
    };
    for (const char* older : olderForms) {
        SCOPED_TRACE(older);
        const std::string expected = typeAndPlan(store);
        // Three ranges at Fuso 3 for the type search (the whole plan is sorted in parts).
        EXPECT_EQ(OrderedStatements(store, [&] { typeAndPlan(store); }), 3u);
        store.ExecuteScript(older);
        Store reopened = OpenFlightStore(dir / "cs.sss");
        EXPECT_EQ(OrderedStatements(reopened, [&] { EXPECT_EQ(typeAndPlan(reopened), expected); }),
                  0u);
        {
            Store::Transaction t(reopened);
            UpgradeSchema(reopened);
            AddTimeOrderIndexes(reopened);
            t.Commit();
        }
        EXPECT_FALSE(HasTimeOrderIndex(reopened, kTypeOrderIndex));
        EXPECT_TRUE(HasTimeOrderIndex(reopened, kDepartureOrderIndex));

        // The bulk import makes it as defined, and every other index the store has again.
        BulkImport(reopened, folder);
        for (const char* name : {kTypeOrderIndex, kDepartureOrderIndex, kArrivalOrderIndex})
            EXPECT_TRUE(HasTimeOrderIndex(reopened, name)) << name;
        EXPECT_TRUE(HasIndex(reopened, "cs_dep"));
        EXPECT_EQ(OrderedStatements(reopened, [&] { typeAndPlan(reopened); }), 3u);
    }

    {
        Store::Transaction t(store);
        DropTimeOrderIndexes(store);
        t.Commit();
    }
    EXPECT_FALSE(HasIndex(store, kDepartureOrderIndex));
    EXPECT_FALSE(HasIndex(store, kArrivalOrderIndex));
    EXPECT_TRUE(HasTimeOrderIndex(store, kTypeOrderIndex));
}

}  // namespace
}  // namespace rpl
