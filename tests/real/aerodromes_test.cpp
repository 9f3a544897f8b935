// The aerodromes of the published carrier files (RPL_REAL_DIR): each has an entry with a zone
// the system knows, and the local times of a route on a date of the 2026 edition.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "core/acquisition/carrier_file.h"
#include "core/aerodromes/aerodromes.h"
#include "core/aerodromes/local_time.h"
#include "core/queries/searches.h"
#include "core/store/store.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using namespace std::chrono;
using testing::NewStore;
using testing::TempDir;

const std::filesystem::path kReal = RPL_REAL_DIR;

TEST(RealAerodromes, EveryAerodromeOfThePublishedFilesHasAnEntryWithAKnownZone) {
    std::set<std::string> codes;
    for (const auto& entry : std::filesystem::directory_iterator(kReal)) {
        if (entry.path().extension() != ".txt") continue;
        TempDir dir;
        Store store = NewStore(dir / "cs.sss");
        ImportCarrierFile(store, entry.path(), GuardMode::kGuarded);
        const ResultSet rows = store.Query("SELECT dep FROM cs UNION SELECT dest FROM cs");
        for (std::size_t r = 0; r < rows.rowCount(); ++r) codes.emplace(rows.value(r, 0));
    }
    // A flight line shifted by a short flight number cuts no code; every whole one counts.
    const std::regex icao("[A-Z]{4}");
    std::size_t checked = 0;
    for (const std::string& code : codes) {
        if (!std::regex_match(code, icao)) continue;
        ++checked;
        const Aerodrome* a = FindAerodrome(code);
        ASSERT_NE(a, nullptr) << code << " has no entry";
        EXPECT_TRUE(ZoneOffset(a->fuso, floor<seconds>(system_clock::now()))) << code;
    }
    EXPECT_GT(checked, 100u);
}

// GLO's 2026 edition, SBGR -> SBEG on Friday 26 June 2026, each time local at its aerodrome
// (Sao Paulo UTC-3, Manaus UTC-4). Worked by hand from the file's lines:
//   GLO1522 270626-300626 0200060 13:05 +03:31  not yet valid on the 26th
//   GLO1542 260626-010726 0030500 21:30 +03:31  Fri 18:30 local, lands 01:01 UTC = 21:01 Manaus
//   GLO1544 250626-010726 1234567 01:40 +03:31  Fri 22:40 local is Sat 01:40 UTC (valid, daily),
//                                               lands 05:11 UTC = 01:11 Manaus
//   GLO9628 250626-250626 0004000 19:40         Thursday only
//   GLO9628 260626-260626 0000500 19:35 +03:31  Fri 16:35 local, lands 23:06 UTC = 19:06 Manaus
//   GLO9628 270626-300626, 010726-010726        other days
TEST(RealAerodromes, SaoPauloToManausOnAFridayOfThe2026Edition) {
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");
    ImportCarrierFile(store, kReal / "Cia_GLO_CS_2026-06-25.txt", GuardMode::kGuarded);
    const TimeView view(3, TimeMode::Aerodromo, sys_days(year(2026) / 6 / 26));
    const ResultSet rows =
        RunSearch(store, {SearchKind::OriginDestination, "SBGR", "SBEG", {}}, view);
    struct Expected {
        const char *voo, *desde, *eobt, *chegada;
    } expected[] = {{"GLO1542", "260626", "18:30", "21:01"},
                    {"GLO1544", "250626", "22:40", "01:11"},
                    {"GLO9628", "260626", "16:35", "19:06"}};
    ASSERT_EQ(rows.rowCount(), std::size(expected));
    for (std::size_t r = 0; r < rows.rowCount(); ++r) {
        SCOPED_TRACE(expected[r].voo);
        EXPECT_EQ(rows.value(r, "voo"), expected[r].voo);
        EXPECT_EQ(rows.value(r, "desde"), expected[r].desde);
        EXPECT_EQ(rows.value(r, "eobt"), expected[r].eobt);
        EXPECT_EQ(rows.value(r, "eet"), "03:31");
        EXPECT_EQ(rows.value(r, "chegada"), expected[r].chegada);
    }
}

}  // namespace
}  // namespace rpl
