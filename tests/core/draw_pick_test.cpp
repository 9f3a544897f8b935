/*
 * Checks the random draw of a flight by drawing many times and looking at which flight numbers
 * came up and how often. Each case fills a fresh store, calls RunDraw with one generator that
 * moves on from draw to draw, and tallies the numbers; a set comparison shows who can be drawn,
 * and a chi-square statistic shows whether they are equally likely. The plain cases draw by
 * airline code, the constrained ones by a filter over a small set of legs. The last tests compare
 * the distance computed in SQL with the one computed in C++, and check that seeded generators
 * differ.
 */
#include <gtest/gtest.h>

// Filters are written with designated initializers naming only what a case sets; GCC 12 would
// warn about every member left to its default.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <map>
#include <set>
#include <string>

#include "core/planning/great_circle.h"
#include "core/queries/draw.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::AddFlight;
using testing::Flight;
using testing::NewStore;
using testing::TempDir;

// Gives each test its own store and generator. The seed is fixed, so a given build repeats the
// same draws and the statistical limits do not fail now and then by chance.
class Draw : public ::testing::Test {
  protected:
    // Declared before the store, and so destroyed after it: the store is gone before the directory
    // that holds its file.
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");
    DrawRandom random{20240601};

    void Add(const std::string& voo, const char* eobt = "10:00") {
        AddFlight(store, {.voo = voo, .eobt = eobt});
    }
    // How often each flight number is drawn in `draws` draws.
    std::map<std::string, int> Tally(std::string_view airline, int draws) {
        // A number never drawn gets no entry, so the size of the map is the count of distinct
        // flights drawn.
        std::map<std::string, int> seen;
        for (int i = 0; i < draws; ++i) {
            const DrawOutcome o = RunDraw(store, airline, 0, random);
            // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
            // function that returns a map. Hence the second test of the count before row 0 is
            // read.
            EXPECT_EQ(o.rows.rowCount(), 1u);
            if (o.rows.rowCount() == 1) ++seen[std::string(o.rows.value(0, "voo"))];
        }
        return seen;
    }
};

// Pearson's statistic of the counts against equal expectation.
double ChiSquare(const std::map<std::string, int>& seen, int categories, int draws) {
    // With 5000 draws over 10 flights 500 are expected of each; a flight drawn 550 times adds 50 *
    // 50 / 500 = 5.
    const double expected = static_cast<double>(draws) / categories;
    double chi = 0;
    for (const auto& [voo, n] : seen) chi += (n - expected) * (n - expected) / expected;
    // The map has no entry for a flight that never came up, and each such flight adds (0 -
    // expected)^2 / expected, which is expected itself. Without this line a flight that cannot be
    // drawn would go unpunished.
    chi += (categories - static_cast<int>(seen.size())) * expected;  // never drawn
    return chi;
}

TEST_F(Draw, EveryRecordIsDrawnAndTheDrawIsUniform) {
    constexpr int kFlights = 10;
    constexpr int kDraws = 5000;
    for (int i = 1; i <= kFlights; ++i) Add("GLO" + std::to_string(1000 + i));
    const auto seen = Tally("", kDraws);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kFlights)) << "the last record is reachable";
    // GLO1010 was added last, so a pick that stops one short of the end would miss it.
    EXPECT_GT(seen.count("GLO1010"), 0u);
    // 9 degrees of freedom: 27.88 is the 0.1 % point; a doubled first record gives about 450.
    EXPECT_LT(ChiSquare(seen, kFlights, kDraws), 27.88);
}

TEST_F(Draw, RecordsAreReachableEvenWhenLinhaHasGaps) {
    for (int i = 1; i <= 4; ++i) Add("GLO" + std::to_string(1000 + i));
    // Leaves the second and fourth of four rows, so there is a gap before the first and another
    // between the two.
    store.Execute("DELETE FROM cs WHERE voo IN ('GLO1001', 'GLO1003')");
    const auto seen = Tally("", 400);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_GT(seen.count("GLO1002"), 0u);
    EXPECT_GT(seen.count("GLO1004"), 0u);
}

TEST_F(Draw, OneRecordStoreAlwaysGivesIt) {
    Add("GLO1001");
    const auto seen = Tally("", 20);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.begin()->second, 20);
}

TEST_F(Draw, WithoutCodeLabelIsAFullStopAndNoMessage) {
    Add("GLO1001", "10:00");
    const DrawOutcome o = RunDraw(store, "", 3, random);
    EXPECT_EQ(o.label, ".");
    EXPECT_FALSE(o.message);
    ASSERT_EQ(o.rows.rowCount(), 1u);
    // The stored 10:00 is UTC, and the offset passed to RunDraw is 3 hours.
    EXPECT_EQ(o.rows.value(0, "eobt"), "07:00") << "local time";
    for (const auto& column : FlightLayout())
        EXPECT_GE(o.rows.columnIndex(column.field), 0) << column.field;
}

TEST_F(Draw, AirlineCodeRestrictsTheDrawAndEveryDrawEnds) {
    // One TAM flight among many others: the restricted draw still ends at once.
    for (int i = 1; i <= 30; ++i) Add("GLO" + std::to_string(1000 + i));
    Add("TAM3001");
    Add("TAM3002");
    Add("AZU4001");
    // The underscore is part of the number, so the code "A_" can be tested as literal text.
    Add("A_B5001");
    struct Case {
        const char* code;
        std::map<std::string, int>::size_type distinct;  // all of them drawn
        const char* prefix;                              // every drawn number begins so
    };
    // "A_" must find only A_B5001: as a wildcard the underscore would let in AZU4001 too and give
    // 2. "%" matches all 34 flights, 30 GLO and 4 others, and its empty prefix accepts any number.
    const Case cases[] = {
        {"TAM", 2, "TAM"}, {"TA", 2, "TA"},    {"T", 2, "T"}, {"AZU", 1, "AZU"},
        {"A_", 1, "A_B"},  {"GLO", 30, "GLO"}, {"%", 34, ""},  // "%" keeps its meaning
    };
    for (const auto& c : cases) {
        const auto seen = Tally(c.code, 600);
        EXPECT_EQ(seen.size(), c.distinct) << c.code;
        // rfind with position 0 can match only at the start, so a result of 0 means that the
        // number begins with the prefix.
        for (const auto& [voo, n] : seen)
            EXPECT_EQ(voo.rfind(c.prefix, 0), 0u) << c.code << " " << voo;
        // Tally does not look at the label or the message, so one more draw checks them.
        const DrawOutcome o = RunDraw(store, c.code, 0, random);
        EXPECT_EQ(o.label, kDrawFilterNote) << c.code;
        EXPECT_FALSE(o.message) << c.code;
    }
}

TEST_F(Draw, AirlineDrawIsUniformAmongItsFlights) {
    // Six flights and 3000 draws give 500 expected of each; the 40 GLO flights must take none of
    // them.
    for (int i = 1; i <= 6; ++i) Add("TAM" + std::to_string(3000 + i));
    for (int i = 1; i <= 40; ++i) Add("GLO" + std::to_string(1000 + i));
    constexpr int kDraws = 3000;
    const auto seen = Tally("TAM", kDraws);
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_LT(ChiSquare(seen, 6, kDraws), 20.52);  // 5 degrees of freedom, 0.1 % point
}

TEST_F(Draw, UnknownCodeSaysSoAndShowsADrawAmongAll) {
    Add("GLO1001");
    Add("GLO1002");
    // "LO" occurs only inside the numbers, "G_O" would match if the underscore were a wildcard,
    // the lone quote must not break the query, and "GLO1001X" is longer than the number it begins
    // with.
    for (const char* code : {"TAM", "LO", "G_O", "'", "GLO1001X"}) {
        const DrawOutcome o = RunDraw(store, code, 0, random);
        // ASSERT, because the next lines read through the optional message.
        ASSERT_TRUE(o.message) << code;
        EXPECT_EQ(o.message->message, "Codigo de empresa não encontrado") << code;
        EXPECT_EQ(o.message->focus, InputField::First) << code;
        EXPECT_EQ(o.label, kDrawFilterNote) << code;
        ASSERT_EQ(o.rows.rowCount(), 1u) << code;
        EXPECT_EQ(o.rows.value(0, "voo").substr(0, 3), "GLO") << code;
    }
}

TEST_F(Draw, EmptyStoreGivesTheEmptyResult) {
    const DrawOutcome plain = RunDraw(store, "", 0, random);
    EXPECT_EQ(plain.rows.rowCount(), 0u);
    EXPECT_GE(plain.rows.columnIndex("chegada"), 0) << "the columns are there to lay out";
    EXPECT_FALSE(plain.message);
    // The unknown code still gets its message, but with no flights at all there is no row to fall
    // back on.
    const DrawOutcome coded = RunDraw(store, "GLO", 0, random);
    EXPECT_EQ(coded.rows.rowCount(), 0u);
    ASSERT_TRUE(coded.message);
    EXPECT_EQ(coded.message->message, kUnknownAirlineText);
}

// A small world for the constrained draw: legs between four aerodromes, one without
// coordinates.
class ConstrainedDraw : public Draw {
  protected:
    void SetUp() override {
        // The table is made if absent and then emptied, so the coordinates are these three whether
        // or not the new store brought its own. SXXX is left out on purpose.
        store.ExecuteScript(
            "CREATE TABLE IF NOT EXISTS aerodromo (icao TEXT PRIMARY KEY COLLATE NOCASE, "
            "latitude REAL, longitude REAL);"
            "DELETE FROM aerodromo;"
            "INSERT INTO aerodromo VALUES ('SBGR', -23.4356, -46.4731), "
            "('SBRJ', -22.9105, -43.1631), ('SBEG', -3.0386, -60.0497);");
        Leg("GLO1001", "SBGR", "SBRJ", "B738/M", "00:50");  // 186 NM
        Leg("GLO1002", "SBRJ", "SBGR", "B738/M", "00:55");
        Leg("GLO1003", "SBGR", "SBEG", "B38M/M", "04:00");  // 1,457 NM
        Leg("TAM3001", "SBGR", "SBRJ", "A320/M", "00:45");
        Leg("TAM3002", "SBGR", "SXXX", "A320/M", "01:30");  // SXXX: no coordinates
        Leg("AZU4001", "SBEG", "SBGR", "E195/M", "03:50");
    }
    void Leg(const char* voo, const char* dep, const char* dest, const char* tipo,
             const char* eet) {
        AddFlight(store, {.voo = voo, .dep = dep, .dest = dest, .eet = eet, .tipo = tipo});
    }
    // Like Tally, but through the filter form of RunDraw, and a message fails the test. Use it
    // only with filters that some flight meets.
    std::map<std::string, int> TallyFiltered(const DrawFilter& filter, int draws) {
        std::map<std::string, int> seen;
        for (int i = 0; i < draws; ++i) {
            const DrawOutcome o = RunDraw(store, filter, 0, random);
            EXPECT_FALSE(o.message) << "a flight meets the filter";
            if (o.rows.rowCount() == 1) ++seen[std::string(o.rows.value(0, "voo"))];
        }
        return seen;
    }
};

TEST_F(ConstrainedDraw, EachFilterAloneAndAllTogether) {
    struct Case {
        const char* what;
        DrawFilter filter;
        std::set<std::string> drawn;
    };
    // The limits are inclusive: a maximum of 50 minutes keeps GLO1001 at 00:50, and a minimum of
    // 230 keeps AZU4001 at 03:50. A distance limit, however large, drops TAM3002, since the
    // distance to SXXX is unknown. "B7_8" finds nothing because its underscore is literal; as a
    // wildcard it would match B738.
    const Case cases[] = {
        {"de", {.from = "SBGR"}, {"GLO1001", "GLO1003", "TAM3001", "TAM3002"}},
        {"de, lower case", {.from = "sbgr"}, {"GLO1001", "GLO1003", "TAM3001", "TAM3002"}},
        {"para", {.to = "SBGR"}, {"GLO1002", "AZU4001"}},
        {"tipo", {.type = "A32"}, {"TAM3001", "TAM3002"}},
        {"tipo, literal _", {.type = "B7_8"}, {}},
        {"max eet", {.maxEetMinutes = 50}, {"GLO1001", "TAM3001"}},
        {"min eet", {.minEetMinutes = 230}, {"GLO1003", "AZU4001"}},
        {"max nm", {.maxNm = 200}, {"GLO1001", "GLO1002", "TAM3001"}},
        {"max nm, unknown end out",
         {.maxNm = 100000},
         {"GLO1001", "GLO1002", "GLO1003", "TAM3001", "AZU4001"}},
        {"all together",
         {.airline = "GLO",
          .from = "SBGR",
          .to = "SBRJ",
          .type = "B73",
          .minEetMinutes = 30,
          .maxEetMinutes = 60,
          .maxNm = 250},
         {"GLO1001"}},
    };
    for (const auto& c : cases) {
        // TallyFiltered would fail on the message that comes with no match, so these cases take
        // one draw and check the flag.
        if (c.drawn.empty()) {
            const DrawOutcome o = RunDraw(store, c.filter, 0, random);
            EXPECT_TRUE(o.noneMatched) << c.what;
            EXPECT_EQ(o.rows.rowCount(), 0u) << c.what;
            continue;
        }
        // Forty draws for each expected flight: four flights get 160 draws, so missing one of them
        // by chance is next to impossible.
        const auto seen = TallyFiltered(c.filter, 40 * static_cast<int>(c.drawn.size()));
        std::set<std::string> drawn;
        for (const auto& [voo, n] : seen) drawn.insert(voo);
        // Comparing sets catches both a flight that should be out and one that never came.
        EXPECT_EQ(drawn, c.drawn) << c.what;
    }
}

TEST_F(ConstrainedDraw, NoneMatchingIsSaidAndNothingIsDrawnAmongAll) {
    // Each filter fails in its own way: no ZZZ flight exists, no leg returns to its own aerodrome,
    // and the longest flight lasts 240 minutes, short of 300.
    for (const DrawFilter& filter :
         {DrawFilter{.airline = "ZZZ", .from = "SBGR"}, DrawFilter{.from = "SBGR", .to = "SBGR"},
          DrawFilter{.minEetMinutes = 300}}) {
        const DrawOutcome o = RunDraw(store, filter, 0, random);
        EXPECT_TRUE(o.noneMatched);
        ASSERT_TRUE(o.message);
        EXPECT_EQ(o.message->message, kNoFlightMatchesText);
        EXPECT_EQ(o.rows.rowCount(), 0u);
        EXPECT_GE(o.rows.columnIndex("chegada"), 0) << "the columns are there to lay out";
    }
    // The airline code alone keeps the plain answer: the message and a draw among all.
    const DrawOutcome coded = RunDraw(store, DrawFilter{.airline = "ZZZ"}, 0, random);
    // The flag stays false here although the code matched nothing, because a flight was still
    // drawn.
    EXPECT_FALSE(coded.noneMatched);
    EXPECT_EQ(coded.rows.rowCount(), 1u);
    ASSERT_TRUE(coded.message);
    EXPECT_EQ(coded.message->message, kUnknownAirlineText);
}

TEST_F(ConstrainedDraw, UniformAmongTheFlightsMeetingTheFilter) {
    for (int i = 0; i < 6; ++i)
        Leg(("GLO2" + std::to_string(100 + i)).c_str(), "SBRJ", "SBGR", "B738/M", "00:55");
    constexpr int kDraws = 3500;  // 7 flights from SBRJ
    // The six new legs and GLO1002 from SetUp leave SBRJ, so 500 draws are expected of each.
    const auto seen = TallyFiltered({.from = "SBRJ"}, kDraws);
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_LT(ChiSquare(seen, 7, kDraws), 22.46);  // 6 degrees of freedom, 0.1 % point
}

TEST(GreatCircleSql, AgreesWithTheComputedDistance) {
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");
    // Points c and d lie on either side of the 180th meridian: their longitudes differ by about
    // 349 degrees as numbers but by less than 11 on the globe.
    store.ExecuteScript(
        "CREATE TABLE p (name TEXT, latitude REAL, longitude REAL);"
        "INSERT INTO p VALUES ('a', -23.4356, -46.4731), ('b', -3.0386, -60.0497),"
        "('c', -17.7554, 177.4431), ('d', -13.8299, -171.9972);");
    // The pair of a with itself checks a distance of zero.
    for (const auto& [x, y] : {std::pair{"a", "b"}, {"c", "d"}, {"a", "a"}}) {
        const double sql =
            std::stod(store.QueryText("SELECT " + GreatCircleNmSql("x", "y") +
                                          " FROM p x, p y WHERE x.name = ? AND y.name = ?",
                                      {std::string(x), std::string(y)}));
        const auto point = [&](const char* n) {
            return GeoPoint{std::stod(store.QueryText("SELECT latitude FROM p WHERE name = ?",
                                                      {std::string(n)})),
                            std::stod(store.QueryText("SELECT longitude FROM p WHERE name = ?",
                                                      {std::string(n)}))};
        };
        // The tolerance is in nautical miles, so 1e-6 is about 2 mm.
        EXPECT_NEAR(sql, GreatCircleNm(point(x), point(y)), 1e-6) << x << y;
    }
}

TEST(DrawRandomTest, SeededGeneratorsDiffer) {
    DrawRandom a = SeededDrawRandom();
    DrawRandom b = SeededDrawRandom();
    // Compares the first value of each generator; a constant seed would make them equal.
    EXPECT_NE(a(), b());
}

}  // namespace
}  // namespace rpl
