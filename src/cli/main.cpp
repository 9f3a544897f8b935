#include <malloc.h>
#include <unistd.h>
#include <filesystem>

#include <iostream>

#include "cli/cli.h"

int main(int argc, char** argv) {
    // A large result is read and written on a dozen threads, each chunk freed on another thread
    // than the one that made it; with an arena per thread, and the chunks' room given back after
    // each (ChunkedResult), 10M flights' rota UR48 still peaked at 200-205 MB. Four: 174-177 MB;
    // two made the pair's part threads wait on the arenas' locks (1M: 50-60 ms against 30-40).
    mallopt(M_ARENA_MAX, 4);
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
