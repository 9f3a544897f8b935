// Hostile text through every query argument of the CLI: the store's rows and schema stay as
// they were, and every command answers with one of its exit statuses.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli.h"
#include "support/cli_run.h"
#include "support/test_store.h"

namespace rpl::cli {
namespace {

using rpl::testing::AddFlight;
using rpl::testing::Flight;
using rpl::testing::TempDir;

TEST(HostileInput, NoArgumentChangesTheStore) {
    TempDir dir;
    Store::Create(dir / "cs.sss");
    {
        Store s = OpenFlightStore(dir / "cs.sss");
        AddFlight(s, {});
        AddFlight(s, {.voo = "TAM3000", .dest = "SBRJ"});
        s.Execute("INSERT INTO efetivacao VALUES ('01/01/26')");
    }
    const std::string before = rpl::testing::DumpStore(OpenFlightStore(dir / "cs.sss"));

    const std::string texts[] = {
        "'",
        "''",
        "\"",
        "%",
        "_",
        "%_%",
        ";",
        "--",
        "'; DROP TABLE cs; --",
        "' OR '1'='1",
        "\\",
        "\xff\xfe",
        "ção",
        "SBSP'--",
        std::string(10000, 'A'),
        std::string(5000, '%'),
        " ",
        // argv cannot carry a NUL byte: what follows it never reaches the program
        std::string("GLO\0' OR 1=1", 12).c_str(),
    };
    int runs = 0;
    for (const auto& t : texts) {
        const std::vector<std::vector<std::string>> commands = {
            {"voo", t},
            {"voo", t, "--ordem", "voo"},
            {"od", t, "SBSP"},
            {"od", "SBRJ", t},
            {"tipo", t},
            {"rota", t},
            {"timetable", t},
            {"timetable", "SBSP", "--empresa", t},
            {"timetable", "SBSP", "--tipo", t},
            {"timetable", "SBSP", "--dia", t},
            {"sorteio", "--empresa", t},
            {"--fuso", t, "info"},
        };
        for (auto args : commands) {
            SCOPED_TRACE(::testing::PrintToString(args));
            const auto o = rpl::testing::RunCli(dir.path(), args);
            EXPECT_TRUE(o.status == kDone || o.status == kNothingFound || o.status == kRefused)
                << o.status << o.err;
            ++runs;
        }
    }
    EXPECT_EQ(runs, 12 * static_cast<int>(std::size(texts)));
    // The timetable of SBSP writes its flights' hora; everything else must be as it was.
    EXPECT_EQ(rpl::testing::DumpStore(OpenFlightStore(dir / "cs.sss")), before);
}

}  // namespace
}  // namespace rpl::cli
