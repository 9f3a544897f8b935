#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/progress.h"
#include "core/queries/flight_store.h"
#include "core/store/store.h"
#include "support/cancel_at_write.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::ReadFile;
using testing::WriteFile;

using testing::AddFlight;
using testing::CancelAtWrite;
using testing::NewStore;
using testing::TempDir;

TEST(Store, OpenRefusesWhatIsNoFlightStoreAndLeavesItAlone) {
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file at all
        const char* expected;
    };
    std::string garbage(8192, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 131 + 7) % 256);
    const Case cases[] = {
        {"missing", "", "não encontrado"},
        {"text file", "[Dados]\r\nTexto=3\r\n", "file is not a database"},
        {"random bytes", garbage, "file is not a database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto path = dir / "cs.sss";
        if (!c.bytes.empty()) WriteFile(path, c.bytes);
        try {
            OpenFlightStore(path);
            FAIL() << "opened";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
        if (c.bytes.empty())
            EXPECT_FALSE(std::filesystem::exists(path)) << "the store was created";
        else
            EXPECT_EQ(ReadFile(path), c.bytes) << "the file was changed";
    }
}

TEST(Store, OpenRefusesSqliteFileWithoutFlightTables) {
    TempDir dir;
    const auto path = dir / "cs.sss";
    Store::Create(path);
    {
        Store s = OpenFlightStore(path);
        s.ExecuteScript("DROP TABLE efetivacao");
    }
    EXPECT_THROW(OpenFlightStore(path), Error);
}

// What a connection gets at open is what its layers above give it, and a second connection of
// the same store (a search's parts read on one each) gets the very same.
TEST(Store, AConnectionHasWhatItsInitsGaveItAndSoHasItsSecond) {
    TempDir dir;
    const auto path = dir / "cs.sss";
    NewStore(path);
    const std::string probes[] = {
        "SELECT rpl_hhmm(0, '1899-12-30 10:05:00')",
        "SELECT rpl_nm(0, 0, 0, 1) > 0",
        "SELECT count(*) > 0 FROM aerodromo",
    };
    const Store bare = Store::Open(path, {});
    const Store full = OpenFlightStore(path);
    const Store again = full.OpenAgain();
    const Store bareAgain = bare.OpenAgain();
    for (const std::string& sql : probes) {
        EXPECT_THROW(bare.QueryText(sql), Error) << sql;
        EXPECT_THROW(bareAgain.QueryText(sql), Error) << sql;
        EXPECT_NE(full.QueryText(sql), "0") << sql;
        EXPECT_EQ(again.QueryText(sql), full.QueryText(sql)) << sql;
    }
    EXPECT_EQ(again.QueryText(probes[0]), "10:05");
}

TEST(Store, CreateRefusesExistingFile) {
    TempDir dir;
    const auto path = dir / "cs.sss";
    WriteFile(path, "keep me");
    EXPECT_THROW(Store::Create(path), Error);
    EXPECT_EQ(ReadFile(path), "keep me");
}

// The engine takes URI file names on every connection; a store's path that merely begins with
// "file:" is still that file, relative to the working folder, and nothing else is made.
TEST(Store, APathThatBeginsWithFileIsThatFile) {
    TempDir dir;
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    struct Back {
        std::filesystem::path to;
        ~Back() { std::filesystem::current_path(to); }
    } back{before};
    for (const char* name : {"file:cs.sss", "file:cs.sss?mode=memory"}) {
        SCOPED_TRACE(name);
        Store::Create(name);
        ASSERT_TRUE(std::filesystem::is_regular_file(dir / name));
        {
            Store s = OpenFlightStore(name);
            s.Execute("INSERT INTO efetivacao (efetivacao) VALUES ('01/03/26')");
        }
        EXPECT_EQ(StoredValidity(OpenFlightStore(dir / name)), "01/03/26");
    }
    std::set<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        files.insert(e.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"file:cs.sss", "file:cs.sss?mode=memory"}));
}

TEST(Store, LinhaRunsFromOneAgainAfterTheTableIsEmptied) {
    TempDir dir;
    Store s = NewStore(dir / "cs.sss");
    for (int i = 0; i < 3; ++i) AddFlight(s, {});
    s.Execute("DELETE FROM cs");
    for (int i = 0; i < 4; ++i) AddFlight(s, {});
    // Three flights came before the delete, so numbering that carried on would give 4 to 7 here
    // instead of 1 to 4.
    const ResultSet rows = s.Query("SELECT linha FROM cs ORDER BY linha");
    ASSERT_EQ(rows.rowCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(rows.value(i, 0), std::to_string(i + 1));
}

// A value read as text is the engine's text of it: numbers as the engine writes them, several
// in one row each its own, texts and blobs byte for byte (a zero inside, one a function made,
// the empty one), NULL empty.
TEST(Store, ValuesReadAsTextAreTheEnginesText) {
    TempDir dir;
    Store s = NewStore(dir / "cs.sss");
    const struct {
        const char* expression;
        std::string text;
    } cases[] = {
        {"0", "0"},
        {"-7", "-7"},
        {"-9223372036854775807 - 1", "-9223372036854775808"},
        {"9223372036854775807", "9223372036854775807"},
        {"0.1", "0.1"},
        {"1e300", "1.0e+300"},
        {"-2.5", "-2.5"},
        {"CAST(X'610062' AS TEXT)", std::string("a\0b", 3)},
        {"X'00FF41'", std::string("\0\xFF"
                                  "A",
                                  3)},
        {"lower('ÃB')", "Ãb"},
        {"substr('UR48 KHCLB', 6)", "KHCLB"},
        {"''", ""},
        {"NULL", ""},
    };
    std::string select;
    for (const auto& c : cases)
        select += (select.empty() ? "SELECT " : ", ") + std::string(c.expression);
    const ResultSet rows = s.Query(select + " UNION ALL " + select);
    ASSERT_EQ(rows.rowCount(), 2u);
    for (std::size_t r = 0; r < 2; ++r)
        for (std::size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(rows.value(r, i), cases[i].text) << cases[i].expression << ", row " << r;
}

TEST(Store, StatusTextsOfEmptyAndFilledStore) {
    TempDir dir;
    Store s = NewStore(dir / "cs.sss");
    EXPECT_EQ(FlightCountText(CountFlights(s)), "Total de Vôos carregados: 0");
    EXPECT_EQ(ValidityText(StoredValidity(s)), "Inicio de validade: ");
    AddFlight(s, {});
    AddFlight(s, {});
    s.Execute("INSERT INTO efetivacao VALUES (?)", {std::string("12Out201")});
    EXPECT_EQ(FlightCountText(CountFlights(s)), "Total de Vôos carregados: 2");
    EXPECT_EQ(ValidityText(StoredValidity(s)), "Inicio de validade: 12Out201");
}

TEST(Store, EngineErrorsCarryTheEngineText) {
    TempDir dir;
    Store s = NewStore(dir / "cs.sss");
    try {
        s.Query("SELECT destino, count(origem) FROM cs");
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("no such column"), std::string::npos) << e.what();
    }
}

TEST(Store, TransactionRollsBackWhenNotCommitted) {
    TempDir dir;
    Store s = NewStore(dir / "cs.sss");
    AddFlight(s, {});
    try {
        // The throw unwinds this scope without a commit. The prepared insert is declared later and
        // so is destroyed first, before the transaction ends; both the delete and the insert must
        // be undone, leaving the single original flight.
        Store::Transaction t(s);
        s.Execute("DELETE FROM cs");
        Store::Prepared insert(s, "INSERT INTO cs (voo) VALUES (?)");
        insert.Bind(1, std::string_view("X"));
        insert.Run();
        throw Error("stop");
    } catch (const Error&) {
    }
    EXPECT_EQ(CountFlights(s), 1);
    EXPECT_EQ(s.QueryText("SELECT voo FROM cs"), "GLO1001");
}

// A flag raised while a statement runs stops that statement, also on a store moved after the flag
// was given (the engine's handlers keep pointing at what the store looks at); the statement
// leaves nothing, and the flag down again, the same statement runs to its end.
TEST(Store, ACancelRaisedWhileAStatementRunsStopsIt) {
    TempDir dir;
    Store s = NewStore(dir / "cs.sss");
    s.ExecuteScript("CREATE TABLE n (i INTEGER)");
    CancelFlag flag;
    s.SetCancel(&flag);
    Store moved = std::move(s);
    const std::string insert =
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 200000) "
        "INSERT INTO n SELECT i FROM k";
    {
        const CancelAtWrite cancel(moved, flag, 1000);
        EXPECT_THROW(moved.Execute(insert), Cancelled);
        EXPECT_LT(cancel.writes(), 200000) << "stopped before its end";
    }
    flag.Clear();
    EXPECT_EQ(moved.QueryInt("SELECT count(*) FROM n"), 0);
    moved.Execute(insert);
    EXPECT_EQ(moved.QueryInt("SELECT count(*) FROM n"), 200000);
}

// Rows sorted by their keys outside the engine come in the order the engine's ORDER BY gives,
// whatever the keys hold: NULL, numbers of both kinds, texts that share their first eight bytes
// or differ only in size, a NUL inside a text, blobs; ties by linha. Read as one statement and as
// pieces appended one after the other.
TEST(Store, RowsSortedByTheirKeysComeInTheEnginesOrder) {
    Store store = Store::InMemory();
    store.ExecuteScript(
        "CREATE TABLE k (linha INTEGER PRIMARY KEY, v);"
        "INSERT INTO k (v) VALUES (NULL), (2), (-3), (2.5), (-3.5), (9007199254740993), "
        "(9007199254740992.0), ('10:30'), ('10:3'), ('10:30'), (''), ('abcdefgh'), "
        "('abcdefghi'), ('abcdefgha'), ('abcdefgh' || 'ab'), (CAST(x'61620063' AS TEXT)), "
        "(CAST(x'6162' AS TEXT)), ('ab'), ('ä'), ('Z'), (x'00'), (x'4142'), (x''), (NULL), "
        "(2), ('abcdefghi'), (2.0), (-0.0), (0)");
    const ResultSet engine = store.Query("SELECT linha FROM k ORDER BY v, linha");
    const auto linhas = [](const ResultSet& rs) {
        std::string out;
        for (std::size_t r = 0; r < rs.rowCount(); ++r) out += std::string(rs.value(r, 0)) + " ";
        return out;
    };
    for (const std::int64_t split : {std::int64_t{0}, std::int64_t{7}, std::int64_t{20}}) {
        SCOPED_TRACE(split);
        ResultSet rows, more;
        Store::RowKeys keys, moreKeys;
        store.QueryKeyed("SELECT linha, v, linha FROM k WHERE linha > ?", {split}, rows, keys);
        store.QueryKeyed("SELECT linha, v, linha FROM k WHERE linha <= ?", {split}, more, moreKeys);
        rows.appendRows(std::move(more));
        keys.Append(std::move(moreKeys));
        ASSERT_EQ(rows.columnCount(), 1u);
        rows.permuteRows(keys.Order());
        EXPECT_EQ(linhas(rows), linhas(engine));
        // The statement's order is the sorted one: a title sort undone comes back to it.
        rows.setSortText("linha DESC");
        rows.setSortText("");
        EXPECT_EQ(linhas(rows), linhas(engine));
        // The order alone, each value held once: the same linhas.
        Store::LinhaOrder order, moreOrder;
        store.QueryLinhaOrder("SELECT v, linha FROM k WHERE linha > ?", {split}, order);
        store.QueryLinhaOrder("SELECT v, linha FROM k WHERE linha <= ?", {split}, moreOrder);
        order.Append(std::move(moreOrder));
        std::string ordered;
        for (const std::int64_t linha : order.Linhas()) ordered += std::to_string(linha) + " ";
        EXPECT_EQ(ordered, linhas(engine));
    }
}

// Sets of keys sorted apart, merged run after run between the cuts: the engine's order of the
// keys read as one statement, however many runs (some empty, more runs than keys), ties of
// equal keys in different sets by linha.
TEST(Store, KeySetsMergedRunAfterRunAreTheEnginesOrder) {
    Store store = Store::InMemory();
    store.ExecuteScript(
        "CREATE TABLE k (linha INTEGER PRIMARY KEY, v);"
        "INSERT INTO k (v) VALUES (NULL), (2), (-3), (2.5), ('10:30'), ('10:3'), ('10:30'), (''), "
        "('abcdefghi'), ('abcdefgha'), (x'4142'), (NULL), (2), ('abcdefghi'), (2.0), (0), "
        "('10:30'), ('Z'), (x''), (-3)");
    std::string engine;
    store.QueryInts("SELECT linha FROM k ORDER BY v, linha", {}, [&](std::int64_t linha) {
        engine += std::to_string(linha) + " ";
        return true;
    });
    for (const int sets : {1, 3, 4}) {
        std::vector<ResultSet> rows(static_cast<std::size_t>(sets));
        std::vector<Store::RowKeys> keys(rows.size());
        std::vector<std::vector<std::uint32_t>> order;
        for (std::size_t p = 0; p < rows.size(); ++p) {
            store.QueryKeyed("SELECT linha, v, linha FROM k WHERE linha % ? = ?",
                             {std::int64_t{sets}, static_cast<std::int64_t>(p)}, rows[p], keys[p]);
            order.push_back(keys[p].Order());
        }
        for (const std::size_t pieces : {1u, 2u, 5u, 40u}) {
            SCOPED_TRACE(std::to_string(sets) + " sets, " + std::to_string(pieces) + " runs");
            const auto cuts = Store::RowKeys::MergeCuts(keys, pieces);
            ASSERT_EQ(cuts.size(), pieces + 1);
            std::string merged;
            for (std::size_t k = 0; k < pieces; ++k)
                Store::RowKeys::MergedRuns(
                    keys, cuts[k], cuts[k + 1], [&](std::size_t p, std::size_t at) {
                        merged += std::string(rows[p].value(order[p][at], 0)) + " ";
                        return true;
                    });
            EXPECT_EQ(merged, engine);
            for (std::size_t p = 0; p < keys.size(); ++p) {
                EXPECT_EQ(cuts.front()[p], 0u);
                EXPECT_EQ(cuts.back()[p], keys[p].size());
            }
        }
    }
}

// Parts merged by their keys: parts of one rank interleave, a higher rank follows whole, and a
// part of a later rank is not read before the rows of the earlier ones are taken (its step
// fails here: a caller that stops at the first rows never meets it). Ranks out of order are
// refused.
TEST(Store, MergedPartsOfALaterRankAreReadInTheirTurn) {
    const Store store = Store::InMemory();
    const auto part = [](const char* values, std::size_t rank) {
        return Store::Part{
            fmt::format("SELECT column1, {0}, column1 FROM (VALUES {1}) ORDER BY 1", rank, values),
            {},
            rank};
    };
    // abs() of the least integer fails when the row is stepped to, not when it is prepared.
    const Store::Part failing{"SELECT abs(-9223372036854775807 - 1), 2, 0", {}, 2};
    const std::vector<Store::Part> parts = {part("(3), (8)", 0), part("(1), (5)", 0),
                                            part("(0), (9)", 1), failing};
    std::string taken;
    store.QueryMergedEach(parts, 2, [&](std::span<const std::string_view> cells) {
        taken += std::string(cells[0]) + " ";
        return cells[0] != "9";
    });
    EXPECT_EQ(taken, "1 3 5 8 0 9 ");
    ResultSet all;
    EXPECT_THROW(store.QueryMerged(parts, 2, all, {}), Error);
    const std::vector<Store::Part> backwards = {part("(1)", 1), part("(2)", 0)};
    EXPECT_THROW(store.QueryMerged(backwards, 2, all, {}), Error);
}

}  // namespace
}  // namespace rpl
