/*
 * Turns line ticks into progress calls; the callback is held by reference and must outlive them.
 */
#include "core/progress.h"

namespace rpl {

LineTick LineProgress(const ProgressCallback& progress, FileProgress& where) {
    if (!progress) return {};
    return [&progress, &where](std::uint64_t lines) {
        where.done = lines;
        progress(where);
    };
}

}  // namespace rpl
