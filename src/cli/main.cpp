#include <filesystem>
#include <iostream>

#include "cli/cli.h"

int main(int argc, char** argv) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv[0]);
    return rpl::cli::Run(argc, argv, std::cout, std::cerr, exe.parent_path());
}
