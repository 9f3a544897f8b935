// The tool run as a real process against faults only a process meets: a standard output that
// cannot be written (a full disk, /dev/full), signals, a display platform that cannot start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/cli_run.h"
#include "support/test_store.h"

namespace rpl::cli {
namespace {

using rpl::testing::AddFlight;
using rpl::testing::Child;
using rpl::testing::ChildOptions;
using rpl::testing::CliBinary;
using rpl::testing::Flight;
using rpl::testing::NewStore;
using rpl::testing::TempDir;

class ProcessFaults : public ::testing::Test {
  protected:
    TempDir dir;
    std::filesystem::path base = dir / "cs.sss";

    // A store of `flights` flights from SBRJ to SBSP, and its timetable built.
    void Fill(int flights) {
        {
            Store store = NewStore(base);
            Store::Transaction t(store);
            for (int i = 0; i < flights; ++i) {
                Flight f;
                f.voo = "GLO" + std::to_string(1000 + i);
                AddFlight(store, f);
            }
            t.Commit();
        }
        ASSERT_EQ(rpl::testing::RunCli(dir.path(), {"--base", base.string(), "montar"}).status,
                  kDone);
    }

    rpl::testing::ChildOutcome Cli(std::vector<std::string> args, ChildOptions options = {}) {
        args.insert(args.begin(), {CliBinary(), "--base", base.string(), "--fuso", "3"});
        Child child(args, options);
        return child.Wait();
    }
};

TEST_F(ProcessFaults, AResultThatCannotBeWrittenIsAFailure) {
    Fill(400);
    const std::vector<std::vector<std::string>> commands = {
        {"voo", "GLO"},        {"od", "SBRJ", "SBSP"}, {"tipo", "B738"}, {"rota"},
        {"timetable", "SBSP"}, {"estatisticas"},       {"info"},         {"exportar"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.front());
        ChildOptions full;
        full.stdoutPath = "/dev/full";
        const auto o = Cli(command, full);
        EXPECT_EQ(o.status, kFailed) << o.err;
        EXPECT_NE(o.err.find("Erro ao gravar a saída: No space left on device"), std::string::npos)
            << o.err;
        EXPECT_EQ(o.err.find("exportados"), std::string::npos) << o.err;
    }
}

TEST_F(ProcessFaults, AnExportCutByAFullDiskIsAFailure) {
    Fill(1000);  // about 170 KB of statements
    ChildOptions small;
    small.stdoutPath = dir / "timetable.txt";
    small.fileSizeLimit = 65536;  // room for the store's shared-memory file, not for the export
    const auto o = Cli({"exportar"}, small);
    EXPECT_EQ(o.status, kFailed) << o.err;
    EXPECT_EQ(o.err, "Erro ao gravar a saída: File too large\n");
    // The same export to a file without a limit is whole and says so.
    ChildOptions free;
    free.stdoutPath = dir / "whole.txt";
    const auto whole = Cli({"exportar"}, free);
    EXPECT_EQ(whole.status, kDone) << whole.err;
    EXPECT_EQ(whole.err, "exportados 1000\n");
    EXPECT_GT(std::filesystem::file_size(dir / "whole.txt"), 65536u);
}

}  // namespace
}  // namespace rpl::cli
