// The flight planner's address for a published 2026 flight whose route continues on the next
// line and holds "/" and blanks, checked field by field. Built only when the published files are
// there.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "core/acquisition/carrier_file.h"
#include "core/planning/flight_card.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using namespace std::chrono;
using testing::NewStore;
using testing::TempDir;

std::map<std::string, std::string> Query(const std::string& address) {
    std::map<std::string, std::string> out;
    const auto q = address.find('?');
    std::size_t at = q + 1;
    while (at < address.size()) {
        auto end = address.find('&', at);
        if (end == std::string::npos) end = address.size();
        const std::string pair = address.substr(at, end - at);
        const auto eq = pair.find('=');
        out[pair.substr(0, eq)] = pair.substr(eq + 1);
        at = end + 1;
    }
    return out;
}

TEST(RealDispatchAddress, AFlightWithAContinuedRouteFieldByField) {
    const auto file = std::filesystem::path(RPL_REAL_DIR) / "Cia_GLO_CS_2026-06-25.txt";
    ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");
    ImportCarrierFile(store, file, GuardMode::kGuarded);

    // "270626 270626 0000060 GLO1353 B738/M SBPL1950 N0452 380 DCT VUSPU UM654 GEVMI UN741
    //  SBGR0230", its route continued by "NISNI/N0442F370 UZ38 VUNOX".
    const auto flights = FlightsNumbered(store, "GLO1353", "SBPL");
    ASSERT_EQ(flights.size(), 1u);
    const auto card = BuildFlightCard(store, flights[0],
                                      CardRequest{3, false, std::nullopt, CardAnchor::Departure},
                                      sys_days(year(2026) / June / 25));
    ASSERT_TRUE(card);
    const std::string address = SimbriefAddress(card->dispatch);
    EXPECT_EQ(address.substr(0, address.find('?')), "https://dispatch.simbrief.com/options/custom");
    const std::map<std::string, std::string> expected = {
        {"airline", "GLO"},
        {"fltnum", "1353"},
        {"type", "B738"},
        {"orig", "SBPL"},
        {"dest", "SBGR"},
        {"date", "27JUN26"},  // its only day, a Saturday
        {"deph", "19"},
        {"depm", "50"},
        {"route", "DCT%20VUSPU%20UM654%20GEVMI%20UN741%20NISNI%2FN0442F370%20UZ38%20VUNOX"},
        {"steh", "02"},
        {"stem", "30"},
    };
    EXPECT_EQ(Query(address), expected) << address;
}

}  // namespace
}  // namespace rpl
