// Hostile text through every query argument of the CLI: the store's rows and schema stay as
// they were, and every command answers with one of its exit statuses.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli.h"
#include "support/test_store.h"

namespace rpl::cli {
namespace {

using rpl::testing::AddFlight;
using rpl::testing::Flight;
using rpl::testing::TempDir;

std::string Dump(const Store& s) {
    std::string out;
    for (const char* sql : {"SELECT type, name, sql FROM sqlite_master ORDER BY name",
                            "SELECT * FROM cs ORDER BY linha", "SELECT * FROM efetivacao",
                            "SELECT * FROM timetable", "SELECT * FROM totais"}) {
        const ResultSet rs = s.Query(sql);
        for (std::size_t r = 0; r < rs.rowCount(); ++r) {
            for (std::size_t c = 0; c < rs.columnCount(); ++c)
                out += std::string(rs.value(r, c)) + "\x1f";
            out += "\n";
        }
    }
    return out;
}

TEST(HostileInput, NoArgumentChangesTheStore) {
    TempDir dir;
    Store::Create(dir / "cs.sss");
    {
        Store s = Store::Open(dir / "cs.sss");
        AddFlight(s, {});
        Flight other;
        other.voo = "TAM3000";
        other.dest = "SBRJ";
        AddFlight(s, other);
        s.Execute("INSERT INTO efetivacao VALUES ('01/01/26')");
    }
    const std::string before = Dump(Store::Open(dir / "cs.sss"));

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
            args.insert(args.begin(), "rpl_zavok-cli");
            std::vector<const char*> argv;
            for (auto& a : args) argv.push_back(a.c_str());
            std::ostringstream out, err;
            const int status =
                cli::Run(static_cast<int>(argv.size()), argv.data(), out, err, dir.path());
            EXPECT_TRUE(status == kDone || status == kNothingFound || status == kRefused)
                << status << err.str();
            ++runs;
        }
    }
    EXPECT_EQ(runs, 12 * static_cast<int>(std::size(texts)));
    // The timetable of SBSP writes its flights' hora; everything else must be as it was.
    Store s = Store::Open(dir / "cs.sss");
    s.Execute("UPDATE cs SET hora = NULL");
    EXPECT_EQ(Dump(s), before);
}

}  // namespace
}  // namespace rpl::cli
