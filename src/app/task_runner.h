// Long work off the window's thread. Each task runs on a thread of its own, with a store
// connection of its own opened and closed there, tells the window where it stands and hands it
// rows through queued calls, and ends on the window's thread. One task at a time.
//
// A QThread per task rather than QtConcurrent::run and a QFutureWatcher: the task's connection
// must be opened, used and closed on one thread for the task's whole life, a close of the
// window must wait for exactly that thread, and a cancel must reach the engine's own progress
// handler (a CancelFlag on the connection), which a QFuture's cancel does not.
#pragma once

#include <QtCore/QObject>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/progress.h"
#include "core/store/store.h"

class QThread;

namespace rpl::app {

// Where a task stands, as the window is told it (a copy: the work's own may be gone).
struct TaskProgress {
    int index = 0;
    int count = 0;
    std::string name;
    std::uint64_t done = 0;
};

// What the work has on its thread.
class TaskContext {
  public:
    TaskContext(std::function<rpl::Store()> open, const rpl::CancelFlag& cancel,
                std::function<void(std::function<void()>)> post,
                std::function<void(const TaskProgress&)> shown,
                std::function<void(const TaskProgress&, const rpl::CancelFlag&)> watch = {});
    ~TaskContext();
    TaskContext(const TaskContext&) = delete;
    TaskContext& operator=(const TaskContext&) = delete;

    // The task's own connection, opened at the first call; its statements fail with Cancelled
    // once the task is cancelled, so its transaction rolls back.
    rpl::Store& store();
    // Where the work stands, to the third panel now and then; throws Cancelled once the task
    // is cancelled, so work between statements (a file's lines, a download) stops too.
    const rpl::ProgressCallback& progress() const { return progress_; }
    const rpl::CancelFlag& cancel() const { return cancel_; }
    // Throws Cancelled once the task is cancelled.
    void ThrowIfCancelled() const;
    // Runs `then` on the window's thread, in the order posted, before the task's end.
    void Post(std::function<void()> then) const { post_(std::move(then)); }

  private:
    std::function<rpl::Store()> open_;
    const rpl::CancelFlag& cancel_;
    std::function<void(std::function<void()>)> post_;
    rpl::ProgressCallback progress_;
    std::optional<rpl::Store> store_;
};

class TaskRunner : public QObject {
    Q_OBJECT

  public:
    using Work = std::function<void(TaskContext& context)>;
    // On the window's thread at the task's end: no failure when it finished, else what it threw
    // (Cancelled when it was cancelled).
    using Ended = std::function<void(std::exception_ptr failure)>;
    using Shown = std::function<void(const TaskProgress&)>;

    explicit TaskRunner(QObject* parent = nullptr);
    // Cancels a task still running and waits for its thread.
    ~TaskRunner() override;

    bool running() const { return thread_ != nullptr; }
    // Starts `work` on a thread of its own; `open` makes the task's connection, on that thread,
    // when the work first asks for it. `shown` and `ended` run on the window's thread. Only
    // when no task runs.
    void Start(std::function<rpl::Store()> open, Work work, Shown shown, Ended ended);
    // Called on the work's thread after each report of where it stands has been posted, with
    // the task's flag: a test holds the work at a point of its own there.
    using Watch = std::function<void(const TaskProgress&, const rpl::CancelFlag&)>;
    void SetWatch(Watch watch) { watch_ = std::move(watch); }
    // Asks the running task to stop; it ends soon after, its `ended` with Cancelled.
    void Cancel();
    // Whether the last task started was asked to stop, even if its work had ended by then.
    bool cancelAsked() const { return cancel_ && cancel_->raised(); }
    // Cancels the running task and waits for its thread to end. Its `ended` and what it posted
    // and had not yet been handled are dropped: the window is going.
    void CancelAndWait();

  signals:
    // Right after a task has started, and once its `ended` has run.
    void taskStarted();
    void taskEnded();

  private:
    void Finished();

    QThread* thread_ = nullptr;
    // Shared with the work's thread, which may still read it once the runner has moved on.
    std::shared_ptr<rpl::CancelFlag> cancel_;
    // Raised when the window is going: what the work posts is dropped.
    std::shared_ptr<std::atomic<bool>> dropped_;
    std::exception_ptr failure_;
    Ended ended_;
    Watch watch_;
};

}  // namespace rpl::app
