/*
 * Runs one piece of work at a time on its own thread and brings its reports and its end back to
 * the runner's thread. Start builds a TaskContext on the new thread; the context's progress and
 * Post travel back as queued calls, and Finished then hands the caught exception, or none, to the
 * ended callback. Cancellation is a shared flag that the work notices at its next progress report,
 * check or store statement.
 */
#include "app/task_runner.h"

#include <QtCore/QMetaObject>
#include <QtCore/QThread>
#include <atomic>
#include <chrono>
#include <utility>

namespace rpl::app {
namespace {

// The panel is told at each new file and otherwise at most this often: enough to see it move,
// few enough calls queued for the window.
constexpr std::chrono::milliseconds kShownEvery{40};

}  // namespace

TaskContext::TaskContext(std::function<rpl::Store()> open, const rpl::CancelFlag& cancel,
                         std::function<void(std::function<void()>)> post,
                         std::function<void(const TaskProgress&)> shown,
                         std::function<void(const TaskProgress&, const rpl::CancelFlag&)> watch)
    : open_(std::move(open)), cancel_(cancel), post_(std::move(post)) {
    auto last = std::make_shared<std::chrono::steady_clock::time_point>();
    // Starting at -1 makes index 0 count as a new file, reported at once. Both values sit behind
    // shared pointers so that copies of the callback share them.
    auto lastIndex = std::make_shared<int>(-1);
    progress_ = [this, last, lastIndex, shown = std::move(shown),
                 watch = std::move(watch)](const rpl::FileProgress& p) {
        ThrowIfCancelled();
        const auto now = std::chrono::steady_clock::now();
        // The same file 30 ms after the last report is skipped, 40 ms after it is posted; a new
        // index is posted whatever the time.
        if (p.index == *lastIndex && now - *last < kShownEvery) return;
        *last = now;
        *lastIndex = p.index;
        const TaskProgress copy{p.index, p.count, std::string(p.name), p.done};
        Post([shown, copy] { shown(copy); });
        if (watch) {
            watch(copy, cancel_);
            ThrowIfCancelled();
        }
    };
}

TaskContext::~TaskContext() = default;

rpl::Store& TaskContext::store() {
    if (!store_) {
        store_ = open_();
        store_->SetCancel(&cancel_);
    }
    return *store_;
}

void TaskContext::ThrowIfCancelled() const {
    if (cancel_.raised()) throw rpl::Cancelled();
}

TaskRunner::TaskRunner(QObject* parent) : QObject(parent) {}

TaskRunner::~TaskRunner() { CancelAndWait(); }

void TaskRunner::Start(std::function<rpl::Store()> open, Work work, Shown shown, Ended ended) {
    cancel_ = std::make_shared<rpl::CancelFlag>();
    dropped_ = std::make_shared<std::atomic<bool>>(false);
    failure_ = nullptr;
    ended_ = std::move(ended);
    const auto post = [this, dropped = dropped_](std::function<void()> then) {
        QMetaObject::invokeMethod(
            this,
            [dropped, then = std::move(then)] {
                if (!dropped->load()) then();
            },
            Qt::QueuedConnection);
    };
    thread_ = QThread::create([this, open = std::move(open), work = std::move(work),
                               shown = std::move(shown), post, cancel = cancel_,
                               watch = watch_]() mutable {
        // The failure is read on the window's thread once the thread has ended.
        try {
            TaskContext context(std::move(open), *cancel, post, std::move(shown), watch);
            work(context);
        } catch (...) {
            failure_ = std::current_exception();
        }
    });
    // Queued: the thread's end is taken on the window's thread, after what the work posted.
    connect(
        thread_, &QThread::finished, this,
        [this, thread = thread_] {
            // CancelAndWait may have deleted this thread with its end still queued; comparing
            // pointers keeps such a late call from ending a task started since.
            if (thread == thread_) Finished();
        },
        Qt::QueuedConnection);
    thread_->start();
    emit taskStarted();
}

void TaskRunner::Cancel() {
    if (cancel_) cancel_->Cancel();
}

void TaskRunner::Finished() {
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    // Callback and thread are cleared before the call, so it finds running() false and can Start
    // another task without that task's callback being lost.
    Ended ended = std::move(ended_);
    ended_ = nullptr;
    if (ended) ended(std::exchange(failure_, nullptr));
    emit taskEnded();
}

void TaskRunner::CancelAndWait() {
    if (thread_ == nullptr) return;
    // Raised before the wait, since calls already queued are still delivered afterwards and then
    // find the flag set.
    dropped_->store(true);
    Cancel();
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    ended_ = nullptr;
    failure_ = nullptr;
    emit taskEnded();
}

}  // namespace rpl::app
