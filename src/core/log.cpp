/*
 * Passes log lines to one process-wide sink under a mutex; SetSink also updates the flag that On()
 * reads without it.
 */
#include "core/log.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace rpl::log {
namespace {

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

Sink& TheSink() {
    static Sink sink;
    return sink;
}

}  // namespace

void SetSink(Sink sink) {
    const std::lock_guard guard(Lock());
    TheSink() = std::move(sink);
    detail::on.store(static_cast<bool>(TheSink()), std::memory_order_relaxed);
}

void Write(Topic topic, std::string_view line) {
    const std::lock_guard guard(Lock());
    // The sink runs with the lock held, so it must not call Write or SetSink itself.
    if (TheSink()) TheSink()(topic, line);
}

bool AskedByEnvironment() {
    const char* value = std::getenv("RPL_LOG");
    return value != nullptr && std::string_view(value) == "1";
}

}  // namespace rpl::log
