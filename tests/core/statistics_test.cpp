/*
 * Runs the statistics functions against a newly made store: the two aerodrome listings are read
 * before and after flights are added, and one totals row is taken through insert, update, read and
 * delete. Every test has its own temporary folder and store, so counts start from zero.
 */
#include <gtest/gtest.h>

#include "core/error.h"
#include "core/output/statistics.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::AddFlight;
using testing::Flight;
using testing::NewStore;
using testing::TempDir;

TEST(Statistics, ArrivalAerodromesAndFlightsPerAerodrome) {
    TempDir dir;
    Store s = NewStore(dir / "cs.sss");
    EXPECT_EQ(ArrivalAerodromes(s).rowCount(), 0u);
    EXPECT_EQ(FlightsPerAerodrome(s).rowCount(), 0u);
    for (const char* dest : {"SBSP", "SBRJ", "SBSP", "SBSP", "SBC"}) {
        AddFlight(s, {.dest = dest});
    }
    EXPECT_EQ(ArrivalAerodromes(s).rowCount(), 3u);
    // SBSP goes in three times and the other two codes once; joining the rows in the order
    // returned also pins the row order.
    const ResultSet per = FlightsPerAerodrome(s);
    std::string listing;
    for (std::size_t r = 0; r < per.rowCount(); ++r)
        listing +=
            std::string(per.value(r, "dest")) + "=" + std::string(per.value(r, "voos")) + " ";
    EXPECT_EQ(listing, "SBC=1 SBRJ=1 SBSP=3 ");
}

TEST(Statistics, TotalsAreEditedThroughTheirOwnColumnsOnly) {
    TempDir dir;
    Store s = NewStore(dir / "cs.sss");
    const auto id = InsertTotal(s);
    UpdateTotal(s, id, "localidade", "SBSP");
    UpdateTotal(s, id, "voos", "12");
    ResultSet t = ReadTotals(s);
    ASSERT_EQ(t.rowCount(), 1u);
    EXPECT_EQ(t.value(0, "localidade"), "SBSP");
    EXPECT_EQ(t.value(0, "voos"), "12");
    // A column name that is not one of the table's own must throw instead of becoming part of the
    // statement.
    EXPECT_THROW(UpdateTotal(s, id, "voos\" = 1; --", "x"), Error);
    DeleteTotal(s, id);
    EXPECT_EQ(ReadTotals(s).rowCount(), 0u);
}

}  // namespace
}  // namespace rpl
