// Long work and its caller: where the work stands (progress), and the caller's way to stop it
// (cancel). Cancelled work throws Cancelled after its transaction has rolled back, so the store
// is as it was before the work began.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/error.h"

namespace rpl {

// Where a long job stands: file index of count (from 1) and its name; lines read in it (import)
// or bytes received (download). Called at the start of each file and now and then within it.
struct FileProgress {
    int index = 0;
    int count = 0;
    std::string_view name;
    std::uint64_t done = 0;
};
using ProgressCallback = std::function<void(const FileProgress&)>;

// Called every few thousand lines of a file with the count read so far.
using LineTick = std::function<void(std::uint64_t lines)>;

// The line ticks of the file `where` names, reported to `progress` with `done` = lines read;
// nothing when there is no progress to report to. `where` must outlive the ticks.
LineTick LineProgress(const ProgressCallback& progress, FileProgress& where);

// What long work throws when its caller has cancelled it.
class Cancelled : public Error {
  public:
    Cancelled() : Error("Operação cancelada") {}
};

// Raised by the caller (a button, a signal handler), looked at by the work. A store given the
// flag (Store::SetCancel) fails its statements with Cancelled once it is raised, also a long
// one already running.
class CancelFlag {
  public:
    void Cancel() { raised_.store(true, std::memory_order_relaxed); }
    void Clear() { raised_.store(false, std::memory_order_relaxed); }
    bool raised() const { return raised_.load(std::memory_order_relaxed); }

  private:
    std::atomic<bool> raised_ = false;
};

}  // namespace rpl
