// Text made on several threads and written on one in the jobs' order, and what a failure on
// either side does.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/queries/ordered_pieces.h"

namespace rpl {
namespace {

// Job j hands j % 4 pieces (none for some), later jobs often sooner than earlier ones.
void MakeJob(std::size_t j, const PutPiece& put) {
    if (j % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    for (std::size_t i = 0; i < j % 4; ++i)
        put(std::to_string(j) + "." + std::to_string(i) + " ", i + 1);
}

std::string Expected(std::size_t jobs) {
    std::string out;
    for (std::size_t j = 0; j < jobs; ++j)
        for (std::size_t i = 0; i < j % 4; ++i)
            out += std::to_string(j) + "." + std::to_string(i) + " ";
    return out;
}

TEST(WriteInJobOrder, EveryPieceInTheJobsOrderWhateverTheThreads) {
    for (const unsigned threads : {1u, 2u, 7u, 64u}) {
        for (const std::size_t jobs : {std::size_t{0}, std::size_t{1}, std::size_t{200}}) {
            for (const std::size_t waiting : {std::size_t{0}, std::size_t{2}, std::size_t{100}}) {
                std::string written;
                std::size_t rows = 0;
                WriteInJobOrder(jobs, threads, waiting, MakeJob,
                                [&](std::string_view text, std::size_t n) {
                                    written += text;
                                    rows += n;
                                });
                EXPECT_EQ(written, Expected(jobs))
                    << threads << " threads, " << jobs << " jobs, " << waiting << " waiting";
                std::size_t expectedRows = 0;
                for (std::size_t j = 0; j < jobs; ++j) expectedRows += (j % 4) * (j % 4 + 1) / 2;
                EXPECT_EQ(rows, expectedRows);
            }
        }
    }
}

// A job's failure or a write's is thrown once every thread has stopped (the jobs still waiting
// for room end too); nothing of a failed job or of those after it is written.
TEST(WriteInJobOrder, AFailureOnEitherSideEndsItAndIsThrown) {
    std::string written;
    const auto write = [&](std::string_view text, std::size_t) { written += text; };
    EXPECT_THROW(WriteInJobOrder(
                     300, 4, 3,
                     [](std::size_t j, const PutPiece& put) {
                         if (j == 41) throw std::runtime_error("job");
                         MakeJob(j, put);
                     },
                     write),
                 std::runtime_error);
    // What was written is the order's beginning, with nothing of the failed job or after it.
    EXPECT_EQ(Expected(41).substr(0, written.size()), written);

    std::size_t writes = 0;
    EXPECT_THROW(WriteInJobOrder(300, 4, 3, MakeJob,
                                 [&](std::string_view, std::size_t) {
                                     if (++writes == 10) throw std::runtime_error("write");
                                 }),
                 std::runtime_error);
    EXPECT_EQ(writes, 10u);
}

}  // namespace
}  // namespace rpl
