// Text made on several threads and written on one in a fixed order: jobs taken in their order
// by the threads, each handing over the pieces of its text, and every job's pieces written
// after those of the jobs before it. A few pieces wait at most, besides the job being written,
// whose pieces never wait for room.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace rpl {

// Hands a job's next piece: its text and its number of rows.
using PutPiece = std::function<void(std::string&& text, std::size_t rows)>;

// Runs `make(job, put)` for every job in [0, jobs) on `threads` threads of its own, and calls
// `write` on this thread with each piece in the jobs' order; `mostWaiting` pieces of later jobs
// may wait to be written, and a job that hands one more waits for room. A failure of a job or
// of a write ends the others and is thrown once they have stopped.
void WriteInJobOrder(std::size_t jobs, unsigned threads, std::size_t mostWaiting,
                     const std::function<void(std::size_t job, const PutPiece& put)>& make,
                     const std::function<void(std::string_view text, std::size_t rows)>& write);

}  // namespace rpl
