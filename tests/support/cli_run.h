// Test helper: runs rpl_zavok-cli in-process, with its streams captured.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/queries/flight_store.h"
#include "core/store/store.h"
#include "support/test_store.h"

namespace rpl::testing {

struct CliOutcome {
    int status;
    std::string out;
    std::string err;
};

// `args` without the program name; the program's folder is where cs.sss and rpl_zavok.ini are.
inline CliOutcome RunCli(const std::filesystem::path& programDir, std::vector<std::string> args) {
    args.insert(args.begin(), "rpl_zavok-cli");
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int status = cli::Run(static_cast<int>(argv.size()), argv.data(), out, err, programDir);
    return {status, out.str(), err.str()};
}

// A program folder of its own, and the tool run in it.
class CliTest : public ::testing::Test {
  protected:
    TempDir dir;

    CliOutcome Run(std::vector<std::string> args) { return RunCli(dir.path(), std::move(args)); }
    // A new store beside the program, made by `criar`.
    Store Created() {
        EXPECT_EQ(Run({"criar"}).status, cli::kDone);
        return OpenFlightStore(dir / Store::kFileName);
    }
};

}  // namespace rpl::testing
