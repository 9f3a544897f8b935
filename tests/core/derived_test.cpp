// The kept flight count and the trigram index of flight numbers: exact through the import, the
// load, hand edits and an older store, and a number search finds the very rows the plain scan
// finds.
#include <gtest/gtest.h>

#include "core/acquisition/bulk_import.h"
#include "core/queries/searches.h"
#include "core/store/derived.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::AddFlight;
using testing::Flight;
using testing::Linhas;
using testing::NewStore;
using testing::TempDir;

// The store as an older version made it: no count table, no trigram index, no triggers.
void MakeOlder(Store& s) {
    s.ExecuteScript(
        "DROP TRIGGER cs_contagem_insert; DROP TRIGGER cs_contagem_delete; DROP TRIGGER "
        "cs_voos_insert; DROP TRIGGER cs_voos_delete; DROP TRIGGER cs_voos_update; DROP "
        "TRIGGER voos_insert; DROP TRIGGER voos_delete; DROP TABLE contagem; DROP TABLE "
        "voos_trigramas; DROP TABLE voos");
}

TEST(TrigramQuery, PiecesOfEveryPartOfThreeCharactersOrMore) {
    struct Case {
        const char* text;
        const char* query;  // nullptr: the search scans
    };
    const Case cases[] = {
        {"21", nullptr},
        {"216", "\"216\""},
        {"2160", "\"160\" AND \"216\""},
        {"21%60", nullptr},                  // no part of three characters
        {"GLO%216", "\"216\" AND \"GLO\""},  // every long enough part counts
        {"%216%", "\"216\""},
        {"A\"B", "\"A\"\"B\""},  // a quote inside is doubled
        {"ÃO1", "\"ÃO1\""},      // characters, not bytes
        {"ÃO", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto query = TrigramQuery(c.text);
        if (c.query == nullptr)
            EXPECT_FALSE(query.has_value()) << *query;
        else
            EXPECT_EQ(query.value_or("(none)"), c.query);
    }
}

TEST(NumberSearch, TheIndexFindsTheRowsAndOrderOfThePlainScan) {
    TempDir dir;
    Store indexed = NewStore(dir / "a.sss");
    Store older = NewStore(dir / "b.sss");
    MakeOlder(older);
    const char* numbers[] = {"GLO2160", "glo2161",  "TAM216", "AZU1216", "GLO_216", "GL\\216",
                             "G%L2160", "VRG  VSP", "ÃOB123", "ãob123",  "X2 16",   ""};
    int minute = 59;
    for (const char* voo : numbers) {
        Flight f;
        f.voo = voo;
        f.eobt = "10:" + std::to_string(minute--);  // the number search orders by departure
        AddFlight(indexed, f);
        AddFlight(older, f);
    }
    ASSERT_TRUE(HasVooTrigrams(indexed));
    ASSERT_FALSE(HasVooTrigrams(older));
    const char* texts[] = {"216",  "2160",   "GLO",   "glo",  "O_2", "_21", "\\21",
                           "L\\2", "%216",   "G%216", "L%60", "ÃOB", "ãob", "OB1",
                           "2 1",  "VRG  V", "\"",    "21",   "ZZZ"};
    for (const char* text : texts) {
        for (NumberOrder order : {NumberOrder::LocalDeparture, NumberOrder::FlightNumber}) {
            SCOPED_TRACE(std::string(text) + " order " + std::to_string(static_cast<int>(order)));
            const SearchInput in{SearchKind::Number, text, {}, order};
            EXPECT_EQ(Linhas(RunSearch(indexed, in, 3)), Linhas(RunSearch(older, in, 3)));
        }
    }
    // A few by hand, so that both sides are not wrong together.
    EXPECT_EQ(Linhas(RunSearch(indexed, {SearchKind::Number, "O_2", {}}, 0)), "5 ");
    // The few rows were read without the memory map; the store keeps its map for what follows.
    EXPECT_EQ(indexed.QueryInt("PRAGMA mmap_size"), older.QueryInt("PRAGMA mmap_size"));
    EXPECT_GT(indexed.QueryInt("PRAGMA mmap_size"), 0);
    EXPECT_EQ(Linhas(RunSearch(indexed, {SearchKind::Number, "ãob", {}}, 0)), "10 ");
    EXPECT_EQ(Linhas(RunSearch(indexed, {SearchKind::Number, "2160", {}}, 0)), "7 1 ");

    // Spread over a large table, a number's rows are read in parts at once, each a range of
    // linha: the cells and order of the one statement, equal departures in different parts
    // decided by linha, an unreadable departure (no key) first, also with a date.
    for (Store* s : {&indexed, &older})
        s->ExecuteScript(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 24) "
            "INSERT INTO cs (linha, voo, eobt, eet, dias, desde, ate) SELECT i * 9000, CASE i % 3 "
            "WHEN 0 THEN 'GLO2160' WHEN 1 THEN 'glo2160' ELSE 'TAM216' END, CASE WHEN i % 7 = 0 "
            "THEN 'xx' ELSE printf('1899-12-30 %02d:00:00', i % 4 + 8) END, '1899-12-30 "
            "01:00:00', CASE WHEN i % 2 THEN '1234567' ELSE '0000000' END, '010125', 'UFN' "
            "FROM n");
    const auto cells = [](const ResultSet& rs) {
        std::string out;
        for (std::size_t r = 0; r < rs.rowCount(); ++r)
            for (std::size_t c = 0; c < rs.columnCount(); ++c)
                out += std::string(rs.value(r, c)) + "|";
        return out;
    };
    const TimeView dated(3, TimeMode::Fuso,
                         std::chrono::sys_days(std::chrono::year(2026) / std::chrono::March / 4));
    for (const char* text : {"216", "2160", "glo2"})
        for (NumberOrder order : {NumberOrder::LocalDeparture, NumberOrder::FlightNumber})
            for (const TimeView& view : {TimeView(3), dated}) {
                SCOPED_TRACE(std::string(text) + " order " +
                             std::to_string(static_cast<int>(order)) + (view.date ? " dated" : ""));
                const SearchInput in{SearchKind::Number, text, {}, order};
                const ResultSet many = RunSearch(indexed, in, view);
                EXPECT_GE(many.rowCount(), 8u);
                EXPECT_EQ(cells(many), cells(RunSearch(older, in, view)));
            }
}

TEST(KeptCount, ExactThroughHandEditsAndInAnOlderStore) {
    TempDir dir;
    Store s = NewStore(dir / "cs.sss");
    EXPECT_EQ(KeptFlightCount(s), 0);
    for (int i = 0; i < 5; ++i) AddFlight(s, {});
    EXPECT_EQ(KeptFlightCount(s), 5);
    s.Execute("DELETE FROM cs WHERE linha = 3");  // a hand edit in the middle
    EXPECT_EQ(CountFlights(s), 4);
    s.Execute("UPDATE cs SET voo = 'TAM9999' WHERE linha = 4");
    EXPECT_EQ(Linhas(RunSearch(s, {SearchKind::Number, "M99", {}}, 0)), "4 ");
    EXPECT_EQ(Linhas(RunSearch(s, {SearchKind::Number, "GLO1", {}}, 0)), "1 2 5 ");
    s.Execute("DELETE FROM cs WHERE voo = 'TAM9999'");  // its last flight goes: the number too
    EXPECT_EQ(s.QueryInt("SELECT count(*) FROM voos WHERE voo = 'TAM9999'"), 0);
    EXPECT_EQ(Linhas(RunSearch(s, {SearchKind::Number, "M99", {}}, 0)), "");
    EXPECT_EQ(s.QueryInt("SELECT count(*) FROM voos"), 1);
    // The index agrees with the numbers it was given (the engine's own check).
    s.ExecuteScript("INSERT INTO voos_trigramas (voos_trigramas) VALUES ('integrity-check')");
    EXPECT_EQ(CountFlights(s), 3);
    // A count table edited out of shape is not trusted.
    s.Execute("INSERT INTO contagem VALUES (100)");
    EXPECT_FALSE(KeptFlightCount(s).has_value());
    EXPECT_EQ(CountFlights(s), 3);

    MakeOlder(s);
    EXPECT_FALSE(KeptFlightCount(s).has_value());
    EXPECT_EQ(CountFlights(s), 3);
}

TEST(UpgradeSchema, AnOlderStoreGetsTheCountAndTheIndexFilledAndACurrentOneIsLeftAlone) {
    TempDir dir;
    Store s = NewStore(dir / "cs.sss");
    for (int i = 0; i < 3; ++i) AddFlight(s, {});
    auto objects = [&] {
        return s.QueryText(
            "SELECT group_concat(name || ' ' || ifnull(sql, ''), '\n') FROM (SELECT * FROM "
            "sqlite_master ORDER BY name)");
    };
    const std::string current = objects();
    {
        Store::Transaction t(s);
        UpgradeSchema(s);
        t.Commit();
    }
    EXPECT_EQ(objects(), current);

    MakeOlder(s);
    {
        Store::Transaction t(s);
        UpgradeSchema(s);
        t.Commit();
    }
    EXPECT_EQ(objects(), current);
    EXPECT_EQ(KeptFlightCount(s), 3);
    EXPECT_EQ(Linhas(RunSearch(s, {SearchKind::Number, "LO1", {}}, 0)), "1 2 3 ");
    AddFlight(s, {});  // the triggers are back
    EXPECT_EQ(KeptFlightCount(s), 4);
    EXPECT_EQ(Linhas(RunSearch(s, {SearchKind::Number, "LO1", {}}, 0)), "1 2 3 4 ");
}

TEST(UpgradeSchema, TheFirstFormOfTheNumberIndexGoes) {
    TempDir dir;
    Store s = NewStore(dir / "cs.sss");
    AddFlight(s, {});
    s.ExecuteScript(
        "CREATE VIRTUAL TABLE cs_voo_trigramas USING fts5(voo, content='', detail=none, "
        "tokenize='trigram'); CREATE TRIGGER cs_voo_insert AFTER INSERT ON cs BEGIN INSERT INTO "
        "cs_voo_trigramas (rowid, voo) VALUES (new.linha, new.voo); END; CREATE TRIGGER "
        "cs_voo_delete AFTER DELETE ON cs BEGIN INSERT INTO cs_voo_trigramas (cs_voo_trigramas, "
        "rowid, voo) VALUES ('delete', old.linha, old.voo); END;");
    {
        Store::Transaction t(s);
        UpgradeSchema(s);
        t.Commit();
    }
    EXPECT_EQ(s.QueryInt("SELECT count(*) FROM sqlite_master WHERE name LIKE 'cs\\_voo\\_%' "
                         "ESCAPE '\\'"),
              0);
    AddFlight(s, {});
    s.Execute("DELETE FROM cs WHERE linha = 1");
    EXPECT_EQ(CountFlights(s), 1);
    EXPECT_EQ(Linhas(RunSearch(s, {SearchKind::Number, "LO1", {}}, 0)), "2 ");
}

TEST(UpgradeSchema, ANumberIndexOfAnEarlierDefinitionIsMadeAgainAndFilled) {
    TempDir dir;
    Store s = NewStore(dir / "cs.sss");
    for (int i = 0; i < 3; ++i) AddFlight(s, {});
    const char* const current = "SELECT sql FROM sqlite_master WHERE name = 'voos_trigramas'";
    const std::string definition = s.QueryText(current);
    // The earlier form kept the sizes of its values.
    s.ExecuteScript(
        "DROP TABLE voos_trigramas; CREATE VIRTUAL TABLE voos_trigramas USING fts5(voo, "
        "content='voos', content_rowid='id', detail=none, tokenize='trigram'); INSERT INTO "
        "voos_trigramas (voos_trigramas) VALUES ('rebuild')");
    ASSERT_NE(s.QueryText(current), definition);
    {
        Store::Transaction t(s);
        UpgradeSchema(s);
        t.Commit();
    }
    EXPECT_EQ(s.QueryText(current), definition);
    EXPECT_EQ(s.QueryInt("SELECT count(*) FROM sqlite_master WHERE name = "
                         "'voos_trigramas_docsize'"),
              0);
    EXPECT_EQ(Linhas(RunSearch(s, {SearchKind::Number, "LO1", {}}, 0)), "1 2 3 ");
    s.Execute("UPDATE cs SET voo = 'TAM9999' WHERE linha = 2");  // kept by the triggers again
    EXPECT_EQ(Linhas(RunSearch(s, {SearchKind::Number, "M99", {}}, 0)), "2 ");
    s.ExecuteScript("INSERT INTO voos_trigramas (voos_trigramas) VALUES ('integrity-check')");
}

}  // namespace
}  // namespace rpl
