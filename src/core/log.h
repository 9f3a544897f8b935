// The log of what a message cannot explain: each HTTP request of a download, each statement a
// search reads with, each file an import reads. Off unless a front end hands it a sink (the CLI's
// --verbose or RPL_LOG=1, the window's logging categories); off, a call site costs one load of
// a flag and formats nothing.
#pragma once

#include <atomic>
#include <functional>
#include <string_view>

namespace rpl::log {

enum class Topic { kHttp, kSql, kFile };

using Sink = std::function<void(Topic topic, std::string_view line)>;

namespace detail {
inline std::atomic<bool> on{false};
}

// Whether a sink is set: call sites test it before they build a line.
inline bool On() { return detail::on.load(std::memory_order_relaxed); }

// Sets the sink (empty: the log is off). Not while other threads may write.
void SetSink(Sink sink);

// One line to the sink, one writer at a time (a search reads on threads of its own).
void Write(Topic topic, std::string_view line);

// Whether RPL_LOG=1 is set in the environment.
bool AskedByEnvironment();

}  // namespace rpl::log
