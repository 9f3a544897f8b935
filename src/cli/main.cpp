#include <malloc.h>
#include <unistd.h>
#include <filesystem>

#include <iostream>

#include "cli/cli.h"

int main(int argc, char** argv) {
    // A large result is read and written on a dozen threads at once, each chunk freed on another
    // thread than the one that made it: with an arena per thread every one kept a chunk's worth
    // (10M flights, tipo B73: 230-250 MB at its peak, 124 MB with two arenas, as fast).
    mallopt(M_ARENA_MAX, 2);
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv[0]);
    rpl::cli::FdOutput stdoutBuffer(STDOUT_FILENO);
    std::ostream out(&stdoutBuffer);
    auto* const plain = std::cout.rdbuf(out.rdbuf());  // nothing may bypass the checked stream
    const int status = rpl::cli::Run(argc, argv, out, std::cerr, exe.parent_path());
    std::cout.rdbuf(plain);
    return status;
}
