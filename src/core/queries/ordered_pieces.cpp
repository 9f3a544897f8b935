/*
 * Runs jobs on worker threads and gives their text to the calling thread in job order. Workers
 * take job numbers from a shared counter and queue pieces per job under one mutex; the caller
 * empties one queue after another, moving on when a job is done and its queue is empty. A single
 * condition variable wakes both sides, so each change of shared state is followed by a notify.
 */
#include "core/queries/ordered_pieces.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/error.h"

namespace rpl {

void WriteInJobOrder(std::size_t jobs, unsigned threads, std::size_t mostWaiting,
                     const std::function<void(std::size_t job, const PutPiece& put)>& make,
                     const std::function<void(std::string_view text, std::size_t rows)>& write) {
    struct Job {
        std::deque<std::pair<std::string, std::size_t>> pieces;
        bool done = false;
    };
    threads = std::max(1u, threads);
    // The job being written is always being made or made (the jobs are taken in their order),
    // so only the pieces of later ones wait for room.
    std::vector<Job> made(jobs);
    std::mutex lock;
    std::condition_variable changed;
    // `waiting` counts queued pieces of every job, the one being written included. With
    // mostWaiting 0, only job `writing` can queue anything.
    std::size_t writing = 0, waiting = 0;
    bool stop = false;
    std::exception_ptr failed;
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        for (std::size_t j = next++; j < jobs; j = next++) {
            try {
                make(j, [&](std::string&& text, std::size_t rows) {
                    std::unique_lock held(lock);
                    changed.wait(held,
                                 [&] { return stop || j == writing || waiting < mostWaiting; });
                    // Unwinds `make` from inside its put; `stop` is already set, so the catch
                    // below doesn't record this as the failure.
                    if (stop) throw Error("interrompido");
                    made[j].pieces.emplace_back(std::move(text), rows);
                    ++waiting;
                    changed.notify_all();
                });
            } catch (...) {
                const std::lock_guard held(lock);
                if (!failed && !stop) failed = std::current_exception();
                stop = true;
            }
            const std::lock_guard held(lock);
            made[j].done = true;
            changed.notify_all();
            if (stop) return;
        }
    };
    std::vector<std::jthread> workers;
    for (unsigned t = 0; t < std::min<std::size_t>(threads, jobs); ++t) workers.emplace_back(work);
    const auto end = [&] {
        {
            const std::lock_guard held(lock);
            stop = true;
        }
        changed.notify_all();
        // Joins the threads, which use this function's locals; `stop` must be set and notified
        // first, or a worker waiting for room would never return.
        workers.clear();
    };
    try {
        for (std::size_t j = 0; j < jobs; ++j) {
            {
                const std::lock_guard held(lock);
                writing = j;
            }
            changed.notify_all();
            for (;;) {
                std::unique_lock held(lock);
                changed.wait(held,
                             [&] { return failed || !made[j].pieces.empty() || made[j].done; });
                if (failed || made[j].pieces.empty()) break;
                // Moved out before the pop, so `write` can run unlocked while workers go on
                // queueing.
                auto [text, rows] = std::move(made[j].pieces.front());
                made[j].pieces.pop_front();
                --waiting;
                changed.notify_all();
                held.unlock();
                // A piece of zero rows frees its place but its text is not written.
                if (rows != 0) write(text, rows);
            }
            if (failed) break;
        }
    } catch (...) {
        end();
        throw;
    }
    end();
    if (failed) std::rethrow_exception(failed);
}

}  // namespace rpl
