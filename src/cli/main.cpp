/*
 * Finds the program's own folder, points a checked stream and std::cout at one buffer on standard
 * output, runs the tool and returns its status.
 */
#include <unistd.h>
#include <filesystem>

#include <iostream>

#include "cli/cli.h"

int main(int argc, char** argv) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv[0]);
    rpl::cli::FdOutput stdoutBuffer(STDOUT_FILENO);
    std::ostream out(&stdoutBuffer);
    auto* const plain = std::cout.rdbuf(out.rdbuf());  // nothing may bypass the checked stream
    const int status = rpl::cli::Run(argc, argv, out, std::cerr, exe.parent_path());
    // std::cout outlives stdoutBuffer, so it gets its own buffer back first.
    std::cout.rdbuf(plain);
    return status;
}
