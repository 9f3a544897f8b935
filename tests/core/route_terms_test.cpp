// The route words: a route search that looks only at the flights they name finds row for row
// what reading every flight finds, and the words are known stale after any other change of cs
// until the import or the load rebuilds them.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

#include "core/acquisition/bulk_import.h"
#include "core/acquisition/carrier_set.h"
#include "core/acquisition/single_load.h"
#include "core/queries/ordered_fetch.h"
#include "core/queries/paged_search.h"
#include "core/queries/projection.h"
#include "core/queries/searches.h"
#include "core/queries/sorted_pass.h"
#include "core/store/derived.h"
#include "core/store/route_terms.h"
#include "support/carrier_lines.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::AddFlight;
using testing::Flight;
using testing::Linhas;
using testing::NewStore;
using testing::TempDir;

std::string Search(const Store& s, const std::string& text, bool whole = false) {
    return Linhas(
        RunSearch(s, {SearchKind::Route, text, {}, NumberOrder::LocalDeparture, whole}, 3));
}

void Rebuild(Store& s) {
    Store::Transaction t(s);
    RebuildRouteTerms(s);
    t.Commit();
}

// Flights whose routes hold what a pattern can trip over; their numbers repeat in other letter
// case, so the order by number, then linha, matters.
class RouteWords : public ::testing::Test {
  protected:
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");

    void SetUp() override {
        const char* routes[] = {
            "DCT UR48 KHCLB DCT",  // 1
            "ur48 khclb",          // 2: lower case
            "UR480 UR48X",         // 3: the piece inside longer words
            "AB_CD EF\\GH",        // 4: "_" and "\" literal
            "ABXCD EFXGH",         // 5: what they would match as wildcards
            "A%B UR4",             // 6: "%" in a route
            "SÃO PAULO",           // 7: non-ASCII letters, compared exactly
            "são paulo",           // 8
            "O'HARE \"Q\" KHCLB",  // 9: quotes; the piece at the route's end
            "KHCLB UR48",          // 10: at its start
            "",                    // 11
            "   UR48   KHCLB   ",  // 12: blanks around and between
            "UR48\tX DCT",         // 13: a tab is no word break
            "DCT DCT DCT",         // 14
        };
        const char* numbers[] = {"GLO1", "glo1", "TAM2", "GLO1", "AZU3", "tam2", "GLO1"};
        int i = 0;
        for (const char* rota : routes) {
            Flight f;
            f.rota = rota;
            f.voo = numbers[i++ % std::size(numbers)];
            AddFlight(store, f);
        }
        // A flight without a route, routes the engine reads otherwise than byte for byte (ill-
        // formed UTF-8, U+FFFE), and whole routes that go on past the cut one.
        store.ExecuteScript(
            "INSERT INTO cs (voo, rota, rota_completa) VALUES ('GLO1', NULL, NULL);"
            "INSERT INTO cs (voo, rota) VALUES ('AZU3', CAST(X'C3555234382020' AS TEXT));"
            "INSERT INTO cs (voo, rota) VALUES ('AZU3', CAST(X'55524142A9' AS TEXT));"
            "INSERT INTO cs (voo, rota) VALUES ('AZU3', CAST(X'5552EFBFBE3438' AS TEXT));"
            "UPDATE cs SET rota_completa = rota_completa || ' WPFFJ UE1 SQLDI' WHERE linha IN "
            "(1, 2, 9);"
            "UPDATE cs SET rota_completa = 'UR48 ' || rota_completa WHERE linha = 14;"
            "UPDATE cs SET rota_completa = 'QQQ1 WWW2' WHERE linha = 5;"
            "UPDATE cs SET obs = 'OBSQ7 UR48', obs_completa = 'OBSQ7 UR48' WHERE linha IN (4, "
            "14);");
        // Enough other flights that the words narrow the search.
        for (int k = 0; k < 100; ++k) AddFlight(store, {.voo = "ONE9", .rota = "DCT NAXOP"});
        Rebuild(store);
        ASSERT_TRUE(RouteTermsCurrent(store));
    }
};

TEST_F(RouteWords, TheWordsFindTheRowsAndOrderOfThePlainScan) {
    const char* texts[] = {"UR48",
                           "ur48",
                           "R48",
                           "UR48 KH",
                           "48 KHC",
                           "UR48 KHCLB DCT",
                           "KHCLB",
                           "KHC",
                           "DCT",
                           "AB_CD",
                           "B_C",
                           "EF\\GH",
                           "F\\G",
                           "%",
                           "%%",
                           "UR4%KHC",
                           "UR%48",
                           "A%B",
                           "%B U",
                           "SÃO",
                           "são",
                           "ÃO P",
                           "O'H",
                           "\"Q\"",
                           "",
                           "U",
                           "UR",
                           "  ",
                           " UR48 ",
                           "ZZZ",
                           "UR48\tX",
                           "PAULO",
                           "UE1 SQL",
                           "FFJ",
                           "\xEF\xBF\xBD",
                           "RAB",
                           "\xC3\x55R4",
                           "UR\xEF\xBF\xBE",
                           "EFXGH",
                           "QQQ1",
                           "OBSQ7"};
    std::vector<std::string> indexed[2];
    for (bool whole : {false, true})
        for (const char* text : texts) indexed[whole].push_back(Search(store, text, whole));
    store.Execute("DELETE FROM rotas_termos_valido");  // from here on every search scans
    ASSERT_FALSE(RouteTermsCurrent(store));
    for (bool whole : {false, true})
        for (std::size_t i = 0; i < std::size(texts); ++i) {
            SCOPED_TRACE(std::string(whole ? "whole route, " : "route, ") + "'" + texts[i] + "'");
            EXPECT_EQ(indexed[whole][i], Search(store, texts[i], whole));
        }
    // A few by hand, so that both sides are not wrong together.
    EXPECT_EQ(indexed[0][0], "12 16 1 2 3 10 13 ");  // AZU3, GLO1, glo1, TAM2, tam2
    EXPECT_EQ(indexed[0][9], "4 ");
    EXPECT_EQ(indexed[0][19], "7 ");
    EXPECT_EQ(indexed[1][33], "1 2 9 ");
    EXPECT_EQ(indexed[0][40], "");  // in the remarks only
    EXPECT_EQ(indexed[1][40], "");
    EXPECT_EQ(indexed[0][34], "16 18 ");  // U+FFFD matches what the engine reads as one
}

TEST_F(RouteWords, ShortTextsAndTextsTheEngineReadsOtherwiseScan) {
    struct Case {
        const char* text;
        bool words;
    };
    const Case cases[] = {{"UR48", true},
                          {"UR", false},
                          {"U% R", false},
                          {"UR%48", false},
                          {"UR4%KHC", true},
                          {"ÃO", false},
                          {"ÃO P", false},
                          {"SÃO", true},
                          {"ZZZ", true},
                          {"\xC3\x55R4", false},
                          {"UR\xEF\xBF\xBE", false},
                          {"DCT", false}};  // DCT: in most flights, cheaper read in order
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RouteCandidates(store, c.text).has_value(), c.words);
    }
    // The words the engine reads otherwise are always looked at.
    EXPECT_EQ(RouteCandidates(store, "ZZZ").value_or(""), "[16,17,18]");
    EXPECT_EQ(RouteCandidates(store, "KHCLB").value_or(""), "[1,2,9,10,12,16,17,18]");
}

// The list a statement reads with json_each: every digit of the widest values, no blank.
TEST(RouteTerms, TheListOfFlightsAsJson) {
    const struct {
        std::vector<std::int64_t> linhas;
        const char* json;
    } cases[] = {
        {{}, "[]"},
        {{0}, "[0]"},
        {{9, 10, 99, 100}, "[9,10,99,100]"},
        {{-1, -10}, "[-1,-10]"},
        {{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()},
         "[-9223372036854775808,9223372036854775807]"},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonLinhas(c.linhas), c.json);
}

// Every cell of every row, in order.
std::string Cells(const ResultSet& rs) {
    std::string out;
    for (std::size_t r = 0; r < rs.rowCount(); ++r) {
        for (std::size_t c = 0; c < rs.columnCount(); ++c)
            out += std::string(rs.columns()[c]) + "=" + std::string(rs.value(r, c)) + "|";
        out += "\n";
    }
    return out;
}

// The rows of WriteNarrowedInParts as Cells gives them, and whether it wrote them.
struct Written {
    bool done = false;
    std::string cells;
    std::size_t rows = 0;
};
// Texts that format rows as Cells does into `w`, `formatted` called after each piece.
RowTexts CellTexts(Written& w, const std::function<void()>& formatted = {}) {
    RowTexts texts;
    texts.format = [formatted](const ResultSet& rows, std::string& text,
                               std::vector<std::size_t>& ends) {
        for (std::size_t r = 0; r < rows.rowCount(); ++r) {
            for (std::size_t c = 0; c < rows.columnCount(); ++c)
                text += std::string(rows.columns()[c]) + "=" + std::string(rows.value(r, c)) + "|";
            text += "\n";
            ends.push_back(text.size());
        }
        if (formatted) formatted();
    };
    texts.write = [&w](std::string_view text, std::size_t rows) {
        w.cells += text;
        w.rows += rows;
    };
    return texts;
}
Written WrittenInParts(const Store& store, const SearchInput& in, unsigned parts,
                       const std::function<void()>& formatted = {},
                       std::size_t mostText = std::size_t{1} << 30,
                       std::size_t gatheredRows = kGatheredRows) {
    Written w;
    w.done =
        WriteNarrowedInParts(store, in, 3, parts, CellTexts(w, formatted), mostText, gatheredRows);
    return w;
}

TEST_F(RouteWords, FetchedInPartsTheRowsOfTheOneStatement) {
    // Numbers that differ in case only and come in every part, so that the sort decides ties.
    store.ExecuteScript(
        "UPDATE cs SET voo = CASE linha % 3 WHEN 0 THEN 'glo1' WHEN 1 THEN 'GLO1' ELSE 'AZU3' END "
        "WHERE linha > 18; UPDATE cs SET rota = 'UR48 ' || rota, rota_completa = 'UR48 ' || "
        "rota_completa WHERE linha > 18 AND linha % 10 = 0");
    Rebuild(store);
    const struct {
        const char* text;
        bool cutFinds, wholeFinds;
    } cases[] = {
        {"UR48", true, true},
        {"ur48", true, true},  // case
        {"KHCLB", true, true},
        {"UR48 KHC", true, true},
        {"R48%KHC", true, true},
        {"WPFFJ", false, true},            // on the route's continuation only
        {"KHCLB UR48 DCT", false, false},  // the words name flights, the pattern none
        {"OBSQ7", false, false},           // in the remarks only: the words name none
    };
    for (const auto& c : cases)
        for (bool whole : {false, true})
            for (unsigned parts : {2u, 3u, 7u}) {
                SCOPED_TRACE(std::string(c.text) + (whole ? " whole, " : ", ") +
                             std::to_string(parts) + " parts");
                const SearchInput in{SearchKind::Route, c.text, {}, {}, whole};
                const std::string named = RouteCandidates(store, c.text).value_or("[]");
                const auto flights =
                    named == "[]"
                        ? 0u
                        : static_cast<unsigned>(std::count(named.begin(), named.end(), ',')) + 1;
                const ResultSet one = RunSearch(store, in, 3);
                EXPECT_EQ(one.rowCount() > 0, whole ? c.wholeFinds : c.cutFinds);
                ResultSet rows;
                // Never more parts than flights.
                ASSERT_EQ(FetchNarrowedInParts(store, in, 3, parts, rows, {}), parts <= flights);
                // Formatted on the parts' threads, gathered in pieces of the merged order on
                // other threads (one row each: more pieces than those threads, and some empty
                // ones): the same text, the empty result none.
                for (const std::size_t gathered : {kGatheredRows, std::size_t{2}, std::size_t{1}}) {
                    SCOPED_TRACE(gathered);
                    const Written w =
                        WrittenInParts(store, in, parts, {}, std::size_t{1} << 30, gathered);
                    ASSERT_EQ(w.done, parts <= flights);
                    if (parts <= flights) {
                        EXPECT_EQ(Cells(rows), Cells(one));
                        EXPECT_EQ(w.cells, Cells(one));
                        EXPECT_EQ(w.rows, one.rowCount());
                    }
                }
            }
    ResultSet rows;
    // More parts than flights, a text the words do not narrow: the one statement's to run.
    EXPECT_FALSE(
        FetchNarrowedInParts(store, {SearchKind::Route, "QQQ1", {}, {}, true}, 3, 5, rows, {}));
    EXPECT_FALSE(FetchNarrowedInParts(store, {SearchKind::Route, "UR", {}}, 3, 3, rows, {}));
    // A number that is not text sorts as the engine sorts it: NULL first, a blob last.
    for (const char* number : {"NULL", "X'474C4F31'"}) {
        SCOPED_TRACE(number);
        store.Execute(std::string("UPDATE cs SET voo = ") + number + " WHERE linha = 1");
        Rebuild(store);
        const SearchInput in{SearchKind::Route, "UR48", {}};
        ASSERT_TRUE(FetchNarrowedInParts(store, in, 3, 3, rows, {}));
        EXPECT_EQ(Cells(rows), Cells(RunSearch(store, in, 3)));
        for (const std::size_t gathered : {kGatheredRows, std::size_t{1}})
            EXPECT_EQ(WrittenInParts(store, in, 3, {}, std::size_t{1} << 30, gathered).cells,
                      Cells(RunSearch(store, in, 3)));
    }
}

// More text than may be held: the parts' rows sorted in runs in a temporary file and merged by
// the number without regard to case, then linha, the engine's ORDER BY of the one statement:
// numbers that differ in case alone across runs and parts, NULL, a blob and a number included,
// the empty result (nothing written).
TEST_F(RouteWords, SortedInRunsTheRowsOfTheOneStatement) {
    store.ExecuteScript(
        "UPDATE cs SET voo = CASE linha % 3 WHEN 0 THEN 'glo1' WHEN 1 THEN 'GLO1' ELSE 'AZU3' END "
        "WHERE linha > 18; UPDATE cs SET rota = 'UR48 ' || rota, rota_completa = 'UR48 ' || "
        "rota_completa WHERE linha > 18 AND linha % 10 = 0; UPDATE cs SET voo = NULL WHERE "
        "linha = 20; UPDATE cs SET voo = X'474C4F31' WHERE linha = 30; UPDATE cs SET voo = 12 "
        "WHERE linha = 40");
    Rebuild(store);
    TempDir temp;
    std::vector<ChunkedFetch> hows = {
        {2, 1000, -1, std::size_t{1} << 20}, {3, 2, -1, 1}, {7, 3, -1, 200}};
    for (ChunkedFetch& how : hows) how.folder = temp.path();
    for (const char* text : {"UR48", "WPFFJ", "KHCLB UR48 DCT"})
        for (bool whole : {false, true})
            for (const ChunkedFetch& how : hows) {
                SCOPED_TRACE(fmt::format("{}{}, {} parts, pieces of {}, runs of {}", text,
                                         whole ? " whole" : "", how.parts, how.chunkRows,
                                         how.runText));
                const SearchInput in{SearchKind::Route, text, {}, {}, whole};
                const Projection projection(store, 3);
                const SearchStatement s = SearchSql(store, in, projection);
                ASSERT_EQ(s.narrowed, SearchStatement::Narrowed::RouteWords);
                Written w;
                w.done = WriteSortedInOnePass(store, s, 3, CellTexts(w), how);
                ASSERT_TRUE(w.done);
                const ResultSet one = RunSearch(store, in, 3);
                EXPECT_EQ(w.cells, Cells(one));
                EXPECT_EQ(w.rows, one.rowCount());
            }
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

// Another connection's commit while the parts read and format, or more text than may be held:
// nothing is written, and the one statement runs instead.
TEST_F(RouteWords, WrittenInPartsNothingAfterACommitOrPastTheMostText) {
    const SearchInput in{SearchKind::Route, "UR48", {}};
    Store other = store.OpenAgain();
    std::atomic<unsigned> formatted = 0;
    std::atomic<bool> committed = false;
    const Written w = WrittenInParts(store, in, 3, [&] {
        // The last part to be formatted: the others' statements are done.
        if (++formatted != 3) return;
        other.Execute("UPDATE cs SET obs = 'X' WHERE linha = 1");
        committed = true;
    });
    ASSERT_TRUE(committed);
    EXPECT_FALSE(w.done);
    EXPECT_EQ(w.rows, 0u);
    EXPECT_EQ(w.cells, "");
    // Without the commit the same parts write.
    const Written all = WrittenInParts(store, in, 3);
    EXPECT_TRUE(all.done);
    // More text than may be held: nothing either; at the most, all of it.
    for (const std::size_t most : {all.cells.size() - 1, all.cells.size()}) {
        const Written held = WrittenInParts(store, in, 3, {}, most);
        EXPECT_EQ(held.done, most == all.cells.size()) << most;
        EXPECT_EQ(held.cells, held.done ? all.cells : "");
    }
}

// The window reads a narrowed route search's keys in parts of its candidates at once, each on a
// connection of its own, merged by the number without regard to case, then linha: the engine's
// ORDER BY of the one statement, numbers that differ in case alone, NULL and a blob included;
// the paged result then holds the rows of the search held whole.
TEST_F(RouteWords, KeysReadInPartsForTheWindowAreTheEnginesOrder) {
    store.ExecuteScript(
        "UPDATE cs SET voo = CASE linha % 3 WHEN 0 THEN 'glo1' WHEN 1 THEN 'GLO1' ELSE 'AZU3' END "
        "WHERE linha > 18; UPDATE cs SET rota = 'UR48 ' || rota, rota_completa = 'UR48 ' || "
        "rota_completa WHERE linha > 18 AND linha % 10 = 0; UPDATE cs SET voo = NULL WHERE "
        "linha = 1; UPDATE cs SET voo = X'474C4F31' WHERE linha = 40; UPDATE cs SET voo = "
        "'GLO10' WHERE linha = 2");
    Rebuild(store);
    const Projection projection(store, 3);
    for (const char* text : {"UR48", "KHCLB", "R48%KHC"})
        for (bool whole : {false, true}) {
            const SearchInput in{SearchKind::Route, text, {}, {}, whole};
            const SearchStatement s = SearchSql(store, in, projection);
            ASSERT_EQ(s.narrowed, SearchStatement::Narrowed::RouteWords) << text;
            std::string engine;
            store.QueryInts(fmt::format("SELECT cs.linha FROM {} WHERE {} ORDER BY {}", s.from,
                                        s.condition, s.order),
                            s.params, [&](std::int64_t linha) {
                                engine += std::to_string(linha) + " ";
                                return true;
                            });
            for (unsigned parts : {2u, 3u, 7u}) {
                SCOPED_TRACE(std::string(text) + (whole ? " whole, " : ", ") +
                             std::to_string(parts) + " parts");
                const auto keys = KeysInParts(store, s, 3, parts);
                ASSERT_TRUE(keys.has_value());
                std::string merged;
                Store::RowKeys::Merged(*keys, [&](std::int64_t linha) {
                    merged += std::to_string(linha) + " ";
                    return true;
                });
                EXPECT_EQ(merged, engine);
                ResultSet paged;
                PagedRun run;
                run.parts = parts;
                PageSearch(store, in, 3, paged, run);
                EXPECT_EQ(Cells(paged), Cells(RunSearch(store, in, 3)));
            }
        }
}

// Written as it is read, a search the words narrow to more than two chunks' worth of flights
// reads its order, then its rows a chunk at a time: the same rows in the same order.
TEST_F(RouteWords, InChunksTheRowsOfTheOneStatement) {
    store.ExecuteScript(
        "UPDATE cs SET voo = CASE linha % 3 WHEN 0 THEN 'glo1' WHEN 1 THEN 'GLO1' ELSE 'AZU3' END "
        "WHERE linha > 18; UPDATE cs SET rota = 'UR48 ' || rota, rota_completa = 'UR48 ' || "
        "rota_completa WHERE linha > 18 AND linha % 10 = 0; UPDATE cs SET voo = NULL WHERE "
        "linha = 2");
    Rebuild(store);
    for (const char* text : {"UR48", "ur48", "WPFFJ", "KHCLB UR48 DCT"})
        for (bool whole : {false, true})
            for (const ChunkedFetch& how : {ChunkedFetch{2, 1}, ChunkedFetch{3, 2}}) {
                SCOPED_TRACE(std::string(text) + (whole ? " whole, " : ", ") +
                             std::to_string(how.parts) + " parts, chunks of " +
                             std::to_string(how.chunkRows));
                const SearchInput in{SearchKind::Route, text, {}, {}, whole};
                std::string cells;
                std::size_t chunks = 0, rows = 0;
                SearchInChunks(
                    store, in, 3,
                    [&](const ResultSet& chunk) {
                        cells += Cells(chunk);
                        rows += chunk.rowCount();
                        ++chunks;
                    },
                    how);
                EXPECT_EQ(cells, Cells(RunSearch(store, in, 3)));
                // Chunk after chunk where there are more than two chunks' worth of flights.
                const std::string named = RouteCandidates(store, text).value_or("[]");
                const auto flights = static_cast<std::size_t>(
                    std::count(named.begin(), named.end(), ',') + (named == "[]" ? 0 : 1));
                const std::size_t expected =
                    flights > 2 * how.chunkRows
                        ? std::max<std::size_t>(1, (rows + how.chunkRows - 1) / how.chunkRows)
                        : 1;
                EXPECT_EQ(chunks, expected);
            }
}

TEST_F(RouteWords, AHandEditLeavesThemStaleAndTheSearchScans) {
    store.Execute("UPDATE cs SET hora = '10:00'");  // what the timetable build writes
    EXPECT_TRUE(RouteTermsCurrent(store));
    const struct {
        const char* edit;
        const char* found;  // UR48 afterwards
    } edits[] = {
        {"UPDATE cs SET rota = 'XUR48X' WHERE linha = 5", "5 12 16 1 2 3 10 13 "},
        {"UPDATE cs SET rota_completa = 'UR48' WHERE linha = 6", nullptr},
        {"UPDATE cs SET linha = 200 WHERE linha = 1", "12 16 2 200 3 10 13 "},
        {"DELETE FROM cs WHERE linha = 2", "12 16 1 3 10 13 "},
        {"INSERT INTO cs (voo, rota) VALUES ('AAA1', 'UR48')", "119 12 16 1 2 3 10 13 "},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.edit);
        TempDir copy;
        Store s = NewStore(copy / "cs.sss");
        s.ExecuteScript("ATTACH '" + (dir / "cs.sss").string() +
                        "' AS o; DELETE FROM cs; INSERT INTO cs SELECT * FROM o.cs; DETACH o");
        Rebuild(s);
        s.Execute(e.edit);
        EXPECT_FALSE(RouteTermsCurrent(s));
        if (e.found) {
            EXPECT_EQ(Search(s, "UR48"), e.found);
        }
        Rebuild(s);
        if (e.found) {
            EXPECT_EQ(Search(s, "UR48"), e.found);
        }
        const std::string whole = Search(s, "UR48", true);
        s.Execute("DELETE FROM rotas_termos_valido");
        EXPECT_EQ(whole, Search(s, "UR48", true));
    }
}

TEST(RouteTerms, TheImportAndTheLoadRebuildThemAlsoInAnOlderStore) {
    TempDir dir;
    const auto folder = dir / "rpl";
    std::filesystem::create_directories(folder);
    for (const Carrier& c : ImportList())
        testing::WriteFile(folder / c.name, testing::CarrierText(c.name, 2, "01/03/26"));
    // The VRG file's flights go on over a second line.
    testing::WriteFile(folder / "VRG-CS.TXT",
                       testing::CarrierText("VRG-CS.TXT", 0, "01/03/26") +
                           testing::CarrierLine{.voo = "VRG1001", .rota = "DCT SQLDI UR48"}.Text() +
                           "\r\n" + testing::ContinuationLine("KHCLB UE1") + "\r\n");
    for (const char* kind : {"current", "older", "user's trigger"}) {
        SCOPED_TRACE(kind);
        const std::string k = kind;
        Store store = NewStore(dir / (k.substr(0, 3) + ".sss"));
        AddFlight(store, {.rota = "UR48"});
        if (k == "older")
            store.ExecuteScript(
                "DROP TRIGGER cs_rotas_insert; DROP TRIGGER cs_rotas_delete; DROP TRIGGER "
                "cs_rotas_update; DROP TABLE rotas_termos; DROP TABLE rotas_termos_valido");
        // A trigger of the user's that changes the stored route: the words must see its routes.
        if (k == "user's trigger")
            store.ExecuteScript(
                "CREATE TRIGGER mine AFTER INSERT ON cs WHEN new.voo = 'VRG1001' BEGIN UPDATE cs "
                "SET rota = rota || ' ZZQ1', rota_completa = rota_completa || ' ZZQ1' WHERE "
                "linha = new.linha; END");
        EXPECT_FALSE(RouteTermsCurrent(store));
        EXPECT_EQ(Search(store, "UR48"), "1 ");  // read in order
        const auto expectFound = [&](const char* text, bool whole, std::int64_t rows,
                                     bool narrowed = true) {
            SCOPED_TRACE(text);
            EXPECT_EQ(RouteCandidates(store, text).has_value(), narrowed);
            EXPECT_EQ(RunSearch(store, {SearchKind::Route, text, {}, {}, whole}, 0).rowCount(),
                      static_cast<std::size_t>(rows));
        };
        BulkImport(store, folder);
        EXPECT_TRUE(RouteTermsCurrent(store));
        const std::int64_t flights = CountFlights(store);
        ASSERT_EQ(flights, 65);
        expectFound("NAXOP", false, flights - 1, false);  // every flight but VRG's: read all
        expectFound("UR48", false, 1);
        expectFound("48 KHC", true, 1);
        expectFound("ZZQ1", true, k == "user's trigger" ? 1 : 0);
        SingleLoad(store, folder);
        EXPECT_TRUE(RouteTermsCurrent(store));
        // The load adds its flights to the words: the same words a rebuild makes.
        const auto words = [&] {
            return store.QueryText(
                "SELECT group_concat(quote(termo) || voos || quote(linhas), ' ') FROM (SELECT * "
                "FROM rotas_termos ORDER BY termo)");
        };
        const std::string loaded = words();
        Rebuild(store);
        EXPECT_EQ(loaded, words());
        expectFound("UR48", false, 2);
        expectFound("48 KHC", true, 2);
        expectFound("48 KHC", false, 0);
        expectFound("ZZQ1", false, k == "user's trigger" ? 2 : 0);
        EXPECT_EQ(Linhas(RunSearch(store, {SearchKind::Route, "48 KHC", {}, {}, true}, 0)),
                  store.QueryText("SELECT group_concat(linha, ' ') || ' ' FROM cs WHERE voo = "
                                  "'VRG1001'"));
    }
}

}  // namespace
}  // namespace rpl
