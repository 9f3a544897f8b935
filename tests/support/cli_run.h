// Test helper: runs rpl_zavok-cli in-process, with its streams captured.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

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

}  // namespace rpl::testing
