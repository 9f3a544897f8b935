// A published carrier file read and imported whole. Built only when the folder of published files
// is there (RPL_REAL_DIR).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "core/acquisition/carrier_file.h"
#include "core/store/store.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::NewStore;
using testing::TempDir;

// The 2017 edition; the counts and the validity date below hold for this file alone.
const std::filesystem::path kRealFile = std::filesystem::path(RPL_REAL_DIR) / "Cia_GLO_CS.txt";

TEST(RealCarrierFile, ReadsEveryFlightLine) {
    ASSERT_TRUE(std::filesystem::is_regular_file(kRealFile)) << kRealFile;
    std::size_t lines = 0, flights = 0;
    LineReader reader(kRealFile);
    std::string_view line;
    // One object is reused for all lines, so each parse has to overwrite what the previous flight
    // left.
    RplFlight f;
    while (reader.Next(line)) {
        ++lines;
        if (!IsFlightLine(line)) continue;
        ++flights;
        // Reset for each line, so a parse that throws also fails the check after it.
        bool parsed = false;
        EXPECT_NO_THROW(parsed = ParseFlightLine(line, f)) << line;
        EXPECT_TRUE(parsed) << line;
        EXPECT_EQ(f.voo.substr(0, 3), "GLO") << line;
        EXPECT_EQ(f.dep.size(), 4u) << line;
        EXPECT_EQ(f.dest.size(), 4u) << line;
        // Remarks keep their full column width, padding included.
        EXPECT_EQ(f.obs.size(), 30u) << line;
    }
    EXPECT_EQ(lines, 3435u);
    EXPECT_EQ(flights, 1818u);
    EXPECT_EQ(ReadValidityStart(kRealFile), "12Out2017");

    TempDir dir;
    Store store = NewStore(dir / "cs.sss");
    EXPECT_EQ(ImportCarrierFile(store, kRealFile, GuardMode::kUnguarded).rows, 1818);
    // Each underscore matches exactly one character, so a stored time must carry the fixed day and
    // zero seconds; the query counts the exceptions.
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM cs WHERE eobt NOT LIKE '1899-12-30 __:__:00'"),
              0);
}

}  // namespace
}  // namespace rpl
