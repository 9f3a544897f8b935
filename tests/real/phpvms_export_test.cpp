// The phpVMS schedule of a published carrier file, read back by Python's csv module and checked
// row by row against the importer's rules. Built only when the published files are there.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/acquisition/carrier_file.h"
#include "core/output/phpvms_export.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::NewStore;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The first five fields of each row after the header: airline, number, route code, callsign,
// route leg (none of them ever quoted).
std::vector<std::string> Keys(const Store& store) {
    std::vector<std::string> keys;
    bool header = true;
    ExportPhpVms(store, "", [&](const std::string& record) {
        if (std::exchange(header, false)) return;
        std::size_t end = 0;
        for (int i = 0; i < 5; ++i) end = record.find(',', end) + 1;
        keys.push_back(record.substr(0, end));
    });
    return keys;
}

// The 25 June 2026 GLO and ACN files: 3,312 rows, each its own flight under phpVMS's key.
TEST(RealPhpVms, TheWholeEditionPassesTheImportersRules) {
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");
    for (const char* name : {"Cia_GLO_CS_2026-06-25.txt", "Cia_ACN_CS_2026-06-25.txt"}) {
        const auto file = std::filesystem::path(RPL_REAL_DIR) / name;
        ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
        ImportCarrierFile(store, file, GuardMode::kGuarded);
    }
    const auto flights = store.QueryInt("SELECT count(*) FROM cs");
    ASSERT_GT(flights, 3300);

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

// The next weekly edition moves every flight's dates on by a week and may change its aircraft:
// each row keeps its key, so phpVMS updates its flights instead of adding new ones.
TEST(RealPhpVms, AFlightKeepsItsKeyInTheNextWeeksEdition) {
    const auto file = std::filesystem::path(RPL_REAL_DIR) / "Cia_GLO_CS_2026-06-25.txt";
    std::string text = ReadFile(file);
    std::string next;
    std::size_t at = 0;
    int changed = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(at, end - at);
        at = end;
        if (line.size() > 40 && IsFlightLine(line)) {
            for (std::size_t from : {3u, 10u}) {  // desde and ate, DDMMYY: a week on
                const int day = std::stoi(line.substr(from, 2)) + 7;
                const int month = std::stoi(line.substr(from + 2, 2));
                const int length = month == 6 ? 30 : 31;
                const bool rolls = day > length;
                line.replace(from, 4,
                             fmt::format("{:02}{:02}", rolls ? day - length : day,
                                         rolls ? month + 1 : month));
            }
            if (changed++ % 3 == 0) line.replace(33, 6, "A320/M");
        }
        next += line;
    }
    ASSERT_GT(changed, 3000);
    TempDir dir;
    WriteFile(dir / "next.txt", next);
    Store first = NewStore(dir / "a.sss");
    ImportCarrierFile(first, file, GuardMode::kGuarded);
    Store second = NewStore(dir / "b.sss");
    ImportCarrierFile(second, dir / "next.txt", GuardMode::kGuarded);
    ASSERT_NE(first.QueryText("SELECT group_concat(desde) FROM cs"),
              second.QueryText("SELECT group_concat(desde) FROM cs"));
    const auto before = Keys(first);
    const auto after = Keys(second);
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i], after[i]) << i;
}

}  // namespace
}  // namespace rpl
