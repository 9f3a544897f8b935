#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/queries/draw.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::AddFlight;
using testing::Flight;
using testing::NewStore;
using testing::TempDir;

class Draw : public ::testing::Test {
  protected:
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");
    DrawRandom random{20240601};

    void Add(const std::string& voo, const char* eobt = "10:00") {
        Flight f;
        f.voo = voo;
        f.eobt = eobt;
        AddFlight(store, f);
    }
    // How often each flight number is drawn in `draws` draws.
    std::map<std::string, int> Tally(std::string_view airline, int draws) {
        std::map<std::string, int> seen;
        for (int i = 0; i < draws; ++i) {
            const DrawOutcome o = RunDraw(store, airline, 0, random);
            EXPECT_EQ(o.rows.rowCount(), 1u);
            if (o.rows.rowCount() == 1) ++seen[std::string(o.rows.value(0, "voo"))];
        }
        return seen;
    }
};

// Pearson's statistic of the counts against equal expectation.
double ChiSquare(const std::map<std::string, int>& seen, int categories, int draws) {
    const double expected = static_cast<double>(draws) / categories;
    double chi = 0;
    for (const auto& [voo, n] : seen) chi += (n - expected) * (n - expected) / expected;
    chi += (categories - static_cast<int>(seen.size())) * expected;  // never drawn
    return chi;
}

TEST_F(Draw, EveryRecordIsDrawnAndTheDrawIsUniform) {
    constexpr int kFlights = 10;
    constexpr int kDraws = 5000;
    for (int i = 1; i <= kFlights; ++i) Add("GLO" + std::to_string(1000 + i));
    const auto seen = Tally("", kDraws);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kFlights)) << "the last record is reachable";
    EXPECT_GT(seen.count("GLO1010"), 0u);
    // 9 degrees of freedom: 27.88 is the 0.1 % point; a doubled first record gives about 450.
    EXPECT_LT(ChiSquare(seen, kFlights, kDraws), 27.88);
}

TEST_F(Draw, RecordsAreReachableEvenWhenLinhaHasGaps) {
    for (int i = 1; i <= 4; ++i) Add("GLO" + std::to_string(1000 + i));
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
    Add("A_B5001");
    struct Case {
        const char* code;
        std::map<std::string, int>::size_type distinct;  // all of them drawn
        const char* prefix;                              // every drawn number begins so
    };
    const Case cases[] = {
        {"TAM", 2, "TAM"}, {"TA", 2, "TA"},    {"T", 2, "T"}, {"AZU", 1, "AZU"},
        {"A_", 1, "A_B"},  {"GLO", 30, "GLO"}, {"%", 34, ""},  // "%" keeps its meaning
    };
    for (const auto& c : cases) {
        const auto seen = Tally(c.code, 600);
        EXPECT_EQ(seen.size(), c.distinct) << c.code;
        for (const auto& [voo, n] : seen)
            EXPECT_EQ(voo.rfind(c.prefix, 0), 0u) << c.code << " " << voo;
        const DrawOutcome o = RunDraw(store, c.code, 0, random);
        EXPECT_EQ(o.label, kDrawFilterNote) << c.code;
        EXPECT_FALSE(o.message) << c.code;
    }
}

TEST_F(Draw, AirlineDrawIsUniformAmongItsFlights) {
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
    for (const char* code : {"TAM", "LO", "G_O", "'", "GLO1001X"}) {
        const DrawOutcome o = RunDraw(store, code, 0, random);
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
    const DrawOutcome coded = RunDraw(store, "GLO", 0, random);
    EXPECT_EQ(coded.rows.rowCount(), 0u);
    ASSERT_TRUE(coded.message);
    EXPECT_EQ(coded.message->message, kUnknownAirlineText);
}

TEST(DrawRandomTest, SeededGeneratorsDiffer) {
    DrawRandom a = SeededDrawRandom();
    DrawRandom b = SeededDrawRandom();
    EXPECT_NE(a(), b());
}

}  // namespace
}  // namespace rpl
