/*
 * Fills small SQLite stores with known flights, runs the flight searches on them and compares the
 * rows as short strings, so that a wrong row and a wrong order both show as a failure. Listing
 * renders number and departure, and Linhas the row ids where equal numbers must be told apart.
 * Beside the four kinds of search, the code covers the shift to local time, wildcards in typed
 * text, refused input and the column layout. The pair search is also held against a plain scan of
 * the table and against its own reading in parts and in chunks.
 */
#include <gtest/gtest.h>

#include "core/queries/ordered_fetch.h"
#include "core/queries/searches.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::AddFlight;
using testing::Flight;
using testing::Linhas;
using testing::NewStore;
using testing::TempDir;

// "voo eobt|..." of each row, in the result's order.
std::string Listing(const ResultSet& rs) {
    // The separator goes before each row except the first, so an empty result gives an empty
    // string, which the case tables use to say that no flight was found.
    std::string out;
    for (std::size_t r = 0; r < rs.rowCount(); ++r) {
        if (r) out += " | ";
        out += std::string(rs.value(r, "voo")) + " " + std::string(rs.value(r, "eobt"));
    }
    return out;
}

// GoogleTest builds a new fixture object for each test, so no flights carry over from one test to
// the next. dir must stay declared before store: the store's initializer needs the path, and
// members are destroyed in reverse order, so the store goes before the directory it lies in.
class Searches : public ::testing::Test {
  protected:
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");
};

// fuso is subtracted from the departure, and the arrival is the shown departure plus eet, both
// taken modulo 24 hours. For 01:00 with fuso 3 the departure becomes 22:00, and 00:45 of flight
// gives 22:45. eet is a duration, so it is shown unshifted.
TEST_F(Searches, ProjectionShiftsDepartureAndArrivalAndWrapsAtMidnight) {
    struct Case {
        const char* eobt;
        const char* eet;
        int fuso;
        const char* shownEobt;
        const char* shownEet;
        const char* chegada;
    };
    const Case cases[] = {
        {"10:00", "01:30", 3, "07:00", "01:30", "08:30"},
        {"10:00", "01:30", 0, "10:00", "01:30", "11:30"},
        {"01:00", "00:45", 3, "22:00", "00:45", "22:45"},  // back over midnight
        {"23:30", "01:00", 3, "20:30", "01:00", "21:30"},
        {"23:30", "01:00", 0, "23:30", "01:00", "00:30"},   // arrival on the next day
        {"22:00", "03:15", -3, "01:00", "03:15", "04:15"},  // ahead of UTC: forward over midnight
        {"10:30", "00:00", 0, "10:30", "00:00", "10:30"},   // whole minutes, no rounding down
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.eobt) + "+" + c.eet + " fuso " + std::to_string(c.fuso));
        // The table is emptied before each case, so row 0 is that case's flight. The search for
        // GLO relies on the voo that AddFlight fills in when none is given.
        store.Execute("DELETE FROM cs");
        AddFlight(store, {.eobt = c.eobt, .eet = c.eet});
        const ResultSet rs = RunSearch(store, {SearchKind::Number, "GLO", {}}, c.fuso);
        ASSERT_EQ(rs.rowCount(), 1u);
        EXPECT_EQ(rs.value(0, "eobt"), c.shownEobt);
        EXPECT_EQ(rs.value(0, "eet"), c.shownEet);
        EXPECT_EQ(rs.value(0, "chegada"), c.chegada);
    }
}

TEST_F(Searches, ConditionsAndOrdersOfTheFourVariants) {
    auto add = [&](const char* voo, const char* dep, const char* dest, const char* eobt,
                   const char* tipo, const char* rota) {
        AddFlight(store,
                  {.voo = voo, .dep = dep, .dest = dest, .eobt = eobt, .tipo = tipo, .rota = rota});
    };
    // Two airlines share the number 1757 and leave at 23:00 and 02:00 UTC, so a shift of three
    // hours reverses their order in time. That is what tells an order by local departure from one
    // by UTC or by number.
    add("TAM1757", "SBGR", "SBPA", "23:00", "A320/M", "UA310 UZ6");
    add("GLO1757", "SBSP", "SBRJ", "02:00", "B738/M", "DCT UZ45");
    add("GLO2000", "SBSP", "SBRJ", "12:00", "B737/M", "UA310");
    add("AZU4000", "SBCT", "SBSP", "08:00", "E195/M", "UM540");

    struct Case {
        const char* what;
        SearchInput input;
        int fuso;
        const char* expected;
    };
    // In the type case, 73 matches both B737 and B738. With fuso 3, 12:00 becomes 09:00 and 02:00
    // becomes 23:00, so GLO2000 comes first although GLO1757 is earlier in UTC. In the empty route
    // case AZU4000 at 08:00 stands before GLO1757 at 02:00, which shows an order by number and not
    // by time.
    const Case cases[] = {
        {"number anywhere, any airline",
         {SearchKind::Number, "1757", {}},
         0,
         "GLO1757 02:00 | TAM1757 23:00"},
        // 02:00 UTC is 23:00 local, after 23:00 UTC (20:00 local)
        {"number by local departure",
         {SearchKind::Number, "1757", {}},
         3,
         "TAM1757 20:00 | GLO1757 23:00"},
        {"number by flight number",
         {SearchKind::Number, "7", {}, NumberOrder::FlightNumber},
         3,
         "GLO1757 23:00 | TAM1757 20:00"},
        {"airline letters", {SearchKind::Number, "GLO", {}}, 0, "GLO1757 02:00 | GLO2000 12:00"},
        {"lower case matches", {SearchKind::Number, "glo2", {}}, 0, "GLO2000 12:00"},
        {"origin and destination by number",
         {SearchKind::OriginDestination, "SBSP", "SBRJ"},
         0,
         "GLO1757 02:00 | GLO2000 12:00"},
        {"three letters match nothing", {SearchKind::OriginDestination, "SBS", "SBRJ"}, 0, ""},
        {"typed wildcard keeps its meaning",
         {SearchKind::OriginDestination, "SB%", "SBSP"},
         0,
         "AZU4000 08:00"},
        {"type by local departure",
         {SearchKind::Type, "73", {}},
         3,
         "GLO2000 09:00 | GLO1757 23:00"},
        {"route by number", {SearchKind::Route, "UA310", {}}, 0, "GLO2000 12:00 | TAM1757 23:00"},
        {"empty route finds every flight",
         {SearchKind::Route, "", {}},
         0,
         "AZU4000 08:00 | GLO1757 02:00 | GLO2000 12:00 | TAM1757 23:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // CheckSearch has to accept each input here, the empty route and the three-letter code
        // included: finding nothing is a result, not a refusal.
        EXPECT_FALSE(CheckSearch(c.input).has_value());
        EXPECT_EQ(Listing(RunSearch(store, c.input, c.fuso)), c.expected);
    }
}

TEST_F(Searches, UserTextIsDataNotStatementOrWildcard) {
    // The second flight is the near miss. Were the underscore a wildcard, B_ would also match the
    // B1 in OXB1, and A_B would also match AXB, so those cases would list two rows.
    AddFlight(store, {.voo = "O'B_1%", .rota = "A_B"});
    AddFlight(store, {.voo = "OXB1", .rota = "AXB"});
    struct Case {
        SearchInput input;
        const char* expected;
    };
    const Case cases[] = {
        {{SearchKind::Number, "O'B", {}}, "O'B_1% 10:00"},
        {{SearchKind::Number, "B_", {}}, "O'B_1% 10:00"},  // "_" stands for itself
        {{SearchKind::Route, "A_B", {}}, "O'B_1% 10:00"},
        {{SearchKind::Number, "O%1", {}}, "O'B_1% 10:00 | OXB1 10:00"},  // "%" is the wildcard
        {{SearchKind::Number, "'; DROP TABLE cs; --", {}}, ""},
        {{SearchKind::Number, "\\", {}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.text);
        EXPECT_EQ(Listing(RunSearch(store, c.input, 0)), c.expected);
    }
    // Both flights must still be there after the search text that holds a DROP TABLE, which shows
    // it was bound as a value and not run.
    EXPECT_EQ(CountFlights(store), 2);
}

// The pair search reads only the flights both ends' indexes name: the same rows, in the same
// order, as the engine's scan of the same patterns, whatever letters the codes are stored and
// typed in, with a wildcard (no list then), and where no flight or no pair is there.
TEST_F(Searches, APairFindsTheRowsOfThePlainScan) {
    // Near misses surround the wanted pair: other letter case, a longer code, a trailing space, a
    // real underscore in the code, the reverse direction and a NULL origin.
    const char* stored[][2] = {{"SBCT", "SBSP"},  {"sbct", "SBSP"}, {"SBCT", "sbsp"},
                               {"SBCT", "SBRJ"},  {"SBSP", "SBCT"}, {"SBCTX", "SBSP"},
                               {"SBCT", "SBSP "}, {"SBC_", "SBSP"}, {nullptr, "SBSP"}};
    int n = 0;
    for (int round = 0; round < 3; ++round)
        for (const auto& p : stored) {
            // The product is reduced modulo 50 before the subtraction, so the numbers run 9000,
            // 8993, 8986 and so on, and the ninth is 8994. As 7 and 50 share no factor, the 27
            // numbers are all different, and they are out of step with the order of insertion, so
            // rows returned in linha order would fail.
            const std::string voo = "GLO" + std::to_string(9000 - n++ * 7 % 50);
            store.Execute(
                "INSERT INTO cs (voo, dep, dest, eobt, eet) VALUES (?, ?, ?, "
                "'1899-12-30 10:00:00', '1899-12-30 01:00:00')",
                {voo, p[0] ? Param(std::string(p[0])) : Param(nullptr), std::string(p[1])});
        }
    // Stored by hand at the lowest linhas, and numbers that differ in case only.
    store.ExecuteScript(
        "INSERT INTO cs (linha, voo, dep, dest) VALUES (-7, 'aaa1', 'SBCT', 'SBSP'), "
        "(0, 'AAA1', 'sbct', 'SBSP'), (-3, 'AAA0', 'SBCT', 'SBSP');"
        "UPDATE cs SET voo = lower(voo) WHERE linha % 4 = 1");
    // The last two pairs find nothing for different reasons: no flight leaves SBXX, while SBSP and
    // SBRJ both occur at their ends but never in the same flight.
    const char* pairs[][2] = {{"SBCT", "SBSP"},  {"sbct", "sbsp"}, {"SbCt", "SBSP"},
                              {"SBC%", "SBSP"},  {"SBCT", "SBS%"}, {"SBC_", "SBSP"},
                              {"SBCT", "SBSP "}, {"SBXX", "SBSP"}, {"SBSP", "SBRJ"}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(std::string(p[0]) + "-" + p[1]);
        const ResultSet found = RunSearch(store, {SearchKind::OriginDestination, p[0], p[1]}, 0);
        // Backslash and underscore get a backslash in front and the percent sign is left alone,
        // the same reading of typed text that the search must have. SBC_ turns into SBC\_ and so
        // matches just the code stored with an underscore.
        const auto escaped = [](std::string t) {
            std::string out;
            for (char c : t) {
                if (c == '\\' || c == '_') out += '\\';
                out += c;
            }
            return out;
        };
        // NOT INDEXED forbids SQLite to use an index for this table, so the reference rows don't
        // depend on the indexes under test. The second sort key, linha, settles the order of equal
        // numbers.
        const ResultSet scan = store.Query(
            "SELECT voo, linha FROM cs NOT INDEXED WHERE dep LIKE ? ESCAPE '\\' AND dest LIKE ? "
            "ESCAPE '\\' ORDER BY voo, linha",
            {escaped(p[0]), escaped(p[1])});
        std::string want, got;
        for (std::size_t r = 0; r < scan.rowCount(); ++r)
            want += std::string(scan.value(r, 1)) + " ";
        for (std::size_t r = 0; r < found.rowCount(); ++r)
            got += std::string(found.value(r, "linha")) + " ";
        EXPECT_EQ(got, want);
        // The indexes read in ranges of linha at once, and the rows fetched in parts, give the
        // same.
        const SearchInput in{SearchKind::OriginDestination, p[0], p[1]};
        // The list read in one part is the baseline for the reads in 2, 3 and 7 parts. It tests
        // false where the search has no list, and the reads in parts must then have none either.
        const auto named = PairCandidates(store, in, 0, 1);
        for (unsigned parts : {2u, 3u, 7u}) {
            SCOPED_TRACE(std::to_string(parts) + " parts");
            EXPECT_EQ(PairCandidates(store, in, 0, parts), named);
            ResultSet rows;
            // A false return means the rows were not fetched this way, so there is nothing to
            // compare. The else branch checks that this was allowed, or a fetch that refused
            // everything would pass unnoticed.
            if (FetchNarrowedInParts(store, in, 0, parts, rows, {})) {
                EXPECT_EQ(Listing(rows) + Linhas(rows), Listing(found) + Linhas(found));
            } else {
                // Only where the pair has fewer flights than parts, or no list.
                EXPECT_TRUE(!named || scan.rowCount() < parts);
            }
            // Written as it is read, chunk after chunk.
            std::string chunked;
            SearchInChunks(
                store, in, 0,
                [&](const ResultSet& chunk) { chunked += Listing(chunk) + Linhas(chunk) + "|"; },
                {parts, 1});
            // With a list and more than two rows, one row is expected per chunk, whatever the
            // number of parts. Otherwise the whole result must arrive in a single call, and that
            // call is expected even when there are no rows.
            const bool chunks = named && scan.rowCount() > 2;
            std::string whole;
            for (std::size_t r = 0; r < found.rowCount(); ++r) {
                // The expected chunk is rebuilt as a result of one row with the same columns, so
                // that Listing and Linhas render it just as they do inside the callback.
                ResultSet one(found.columns());
                std::vector<std::string_view> cells;
                for (std::size_t c = 0; c < found.columnCount(); ++c)
                    cells.push_back(found.value(r, c));
                one.appendRow(cells);
                whole += Listing(one) + Linhas(one) + (chunks ? "|" : "");
            }
            if (!chunks) whole = Listing(found) + Linhas(found) + "|";
            EXPECT_EQ(chunked, whole);
        }
    }
    // By hand, so that both sides are not wrong together: the lowest linhas first among equal
    // numbers, and case does not part them.
    const ResultSet both = RunSearch(store, {SearchKind::OriginDestination, "SBCT", "SBSP"}, 0);
    ResultSet parted;
    // Three parts are few enough for this pair, which has twelve flights when case is ignored, so
    // the fetch may not decline here.
    ASSERT_TRUE(FetchNarrowedInParts(store, {SearchKind::OriginDestination, "SBCT", "SBSP"}, 0, 3,
                                     parted, {}));
    EXPECT_EQ(Linhas(parted), Linhas(both));
    // The eight characters cover the three rows stored by hand. AAA0 at -3 comes first by its
    // number, although -7 is the lower linha; then aaa1 at -7 and AAA1 at 0 count as equal and
    // follow by linha.
    EXPECT_EQ(Linhas(both).substr(0, 8), "-3 -7 0 ");
}

TEST(SearchRefusals, EmptyInputIsRefusedWithItsMessage) {
    struct Case {
        SearchInput input;
        const char* message;  // nullptr: accepted
    };
    // The messages are compared to the letter, including the blank before some line breaks. A
    // single blank is accepted as a number, so the input is not trimmed before the test for
    // emptiness, and a route may be left empty altogether.
    const Case cases[] = {
        {{SearchKind::Number, "", {}},
         "ERRO - Voce entrar deve com parte do voo. \nex: VRG  VSP  2160"},
        {{SearchKind::OriginDestination, "", "SBSP"},
         "ERRO - Voce deve com ICAO de origem e destino\nex: SBCT   SBSP"},
        {{SearchKind::OriginDestination, "SBCT", ""},
         "ERRO - Voce deve com ICAO de origem e destino\nex: SBCT   SBSP"},
        {{SearchKind::Type, "", {}},
         "ERRO - Voce deve entrar com um tipo de aeronave. \nex: 733 B73 MD"},
        {{SearchKind::Route, "", {}}, nullptr},
        {{SearchKind::Number, " ", {}}, nullptr},
    };
    for (const auto& c : cases) {
        const auto refusal = CheckSearch(c.input);
        if (c.message == nullptr) {
            EXPECT_FALSE(refusal.has_value());
            continue;
        }
        ASSERT_TRUE(refusal.has_value()) << c.message;
        EXPECT_EQ(refusal->message, c.message);
        // the origin edit gets the focus also when only the destination is missing
        EXPECT_EQ(refusal->focus, InputField::First);
    }
}

TEST_F(Searches, TheWholeRouteAndRemarksOnRequest) {
    Flight continued;
    continued.voo = "GLO1001";
    continued.rota = "DCT NAXOP";
    AddFlight(store, continued);
    // The whole texts are written straight into the row, while rota keeps the short text. UZ37 and
    // VUREP thus stand in rota_completa alone, as for a flight whose route ran on past its field.
    store.Execute(
        "UPDATE cs SET rota_completa = 'DCT NAXOP UZ37 VUREP', obs_completa = 'EQPT PBN/A1' "
        "WHERE voo = 'GLO1001'");
    Flight plain;
    plain.voo = "GLO1002";
    plain.rota = "DCT UZ37 ";
    AddFlight(store, plain);

    struct Case {
        SearchInput input;
        const char* rows;       // voo of each row, without whole texts
        const char* wholeRows;  // with them
    };
    // The first two cases depend on the flag. GLO1001 has UZ37 only in its whole route, so the
    // plain search misses it, and NAXOP UZ37 is found only where the text is searched as one
    // piece.
    const Case cases[] = {
        {{SearchKind::Route, "UZ37", {}}, "GLO1002", "GLO1001 GLO1002"},
        {{SearchKind::Route, "NAXOP UZ37", {}}, "", "GLO1001"},
        {{SearchKind::Number, "GLO", {}}, "GLO1001 GLO1002", "GLO1001 GLO1002"},
        {{SearchKind::OriginDestination, "SBRJ", "SBSP"}, "GLO1001 GLO1002", "GLO1001 GLO1002"},
        {{SearchKind::Type, "B738", {}}, "GLO1001 GLO1002", "GLO1001 GLO1002"},
    };
    const auto voos = [](const ResultSet& rs) {
        std::string out;
        for (std::size_t r = 0; r < rs.rowCount(); ++r)
            out += (r ? " " : "") + std::string(rs.value(r, "voo"));
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.text);
        SearchInput input = c.input;
        const ResultSet cut = RunSearch(store, input, 0);
        EXPECT_EQ(voos(cut), c.rows);
        EXPECT_EQ(cut.columnIndex("rota_completa"), -1);
        input.whole = true;
        const ResultSet whole = RunSearch(store, input, 0);
        EXPECT_EQ(voos(whole), c.wholeRows);
        // The two extra columns must come last, so that the positions of the others are the same
        // with and without them.
        ASSERT_EQ(whole.columnCount(), cut.columnCount() + 2);
        EXPECT_EQ(whole.columns()[whole.columnCount() - 2], "rota_completa");
        EXPECT_EQ(whole.columns().back(), "obs_completa");
        for (std::size_t r = 0; r < whole.rowCount(); ++r) {
            const bool first = whole.value(r, "voo") == std::string_view("GLO1001");
            EXPECT_EQ(whole.value(r, "rota_completa"), first ? "DCT NAXOP UZ37 VUREP" : "DCT UZ37");
            EXPECT_EQ(whole.value(r, "obs_completa"), first ? "EQPT PBN/A1" : "EQPT/SDFGIKRWXY");
        }
    }

    // A row stored before the columns had values, and a store made before the columns: the cut
    // texts, trimmed, stand for the whole ones.
    store.Execute("UPDATE cs SET rota_completa = NULL, obs_completa = NULL WHERE voo = 'GLO1002'");
    // Rows come by number, so GLO1002, whose whole texts were just set to NULL, is row 1 behind
    // GLO1001.
    SearchInput route{SearchKind::Route, "UZ37", {}};
    route.whole = true;
    EXPECT_EQ(RunSearch(store, route, 0).value(1, "rota_completa"), "DCT UZ37");
    store.ExecuteScript(
        "ALTER TABLE cs DROP COLUMN rota_completa; ALTER TABLE cs DROP COLUMN obs_completa");
    // With the columns dropped, GLO1001 has nothing left but its short route DCT NAXOP, which
    // lacks UZ37. GLO1002 is therefore the one row found, now at index 0, and the search has to
    // work without naming a column that is gone.
    const ResultSet old = RunSearch(store, route, 0);
    EXPECT_EQ(voos(old), "GLO1002");
    EXPECT_EQ(old.value(0, "rota_completa"), "DCT UZ37");
    EXPECT_EQ(old.value(0, "obs_completa"), "EQPT/SDFGIKRWXY");
    route.whole = false;
    EXPECT_EQ(voos(RunSearch(store, route, 0)), "GLO1002");
}

TEST(SearchLayout, FourteenColumnsInTheirOrderAndWidths) {
    // Names and widths are joined into one string, so a column that is moved, renamed or resized
    // shows up in a single comparison.
    std::string layout;
    for (const auto& c : FlightLayout())
        layout += std::string(c.field) + ":" + std::to_string(c.width) + " ";
    EXPECT_EQ(
        layout,
        "dep:40 dest:40 eobt:45 eet:45 chegada:45 voo:65 tipo:45 dias:47 vel:40 fl:30 rota:265 "
        "obs:265 desde:43 ate:43 ");
    EXPECT_EQ(FoundText(12), "Número de vôos encontrados: 12");
    const auto whole = FlightLayout(true);
    // The size is asserted first because the lines below index up to 15. The first fourteen fields
    // must match the plain layout, with the two whole texts added behind them.
    ASSERT_EQ(whole.size(), 16u);
    for (std::size_t i = 0; i < 14; ++i) EXPECT_STREQ(whole[i].field, FlightLayout()[i].field);
    EXPECT_STREQ(whole[14].field, "rota_completa");
    EXPECT_STREQ(whole[15].field, "obs_completa");
}

}  // namespace
}  // namespace rpl
