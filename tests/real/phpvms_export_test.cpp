// The phpVMS schedule of a published carrier file, read back by Python's csv module and checked
// row by row against the importer's rules. Built only when the published files are there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/acquisition/carrier_file.h"
#include "core/output/phpvms_export.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::NewStore;
using testing::TempDir;

TEST(RealPhpVms, TheWholeEditionPassesTheImportersRules) {
    const auto file = std::filesystem::path(RPL_REAL_DIR) / "Cia_GLO_CS_2026-06-25.txt";
    ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");
    ImportCarrierFile(store, file, GuardMode::kGuarded);
    const auto flights = store.QueryInt("SELECT count(*) FROM cs");
    ASSERT_GT(flights, 3000);

    const auto csv = dir / "voos.csv";
    {
        std::FILE* out = std::fopen(csv.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        const auto rows = ExportPhpVms(store, "", [&](const std::string& record) {
            std::fwrite(record.data(), 1, record.size(), out);
        });
        std::fclose(out);
        EXPECT_EQ(static_cast<std::int64_t>(rows), flights);
    }
    const std::string command = "python3 '" RPL_TESTS_SOURCE_DIR "/real/check_phpvms.py' '" +
                                csv.string() + "' " + std::to_string(flights);
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace
}  // namespace rpl
