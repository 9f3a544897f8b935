// Whether long work runs, and how it starts: on a worker of the TaskRunner "Tasks", the buttons
// that started it off and "Cancelar" shown until it ends. What the user starts meanwhile is
// refused with a message, since it would change what that work reads or shows.
#pragma once

#include <QtCore/QString>
#include <functional>
#include <vector>

#include "app/pages/page_host.h"
#include "app/task_runner.h"

class QObject;
class QPushButton;

namespace rpl::app {

class Dialogs;
class StatusLine;

class BusyState {
  public:
    BusyState(QObject* window, Dialogs& dialogs, StatusLine& status);

    TaskRunner& tasks() { return *tasks_; }
    bool busy() const { return tasks_->running(); }
    // While work runs: its message, and true.
    bool RefuseIfBusy();
    // The error boundary alone, and with the busy gate before it.
    void RunGuarded(const std::function<void()>& handler);
    void RunIfIdle(const std::function<void()>& handler);
    // `work` with `buttons` off and "Cancelar" shown; both are back before `ended` runs.
    void Start(const std::vector<QPushButton*>& buttons, std::function<rpl::Store()> open,
               TaskRunner::Work work, TaskRunner::Shown shown, TaskRunner::Ended ended);
    // Long work with its progress in the third panel, then the panel as it was and `done`
    // through the boundary.
    void RunLong(QPushButton* button, std::function<rpl::Store()> open, LongWork work,
                 std::function<void()> done);
    // `then` once the running task has ended.
    void AfterTask(QObject* context, std::function<void()> then);
    // The window's close: while work runs, asked, then the work stopped and waited for.
    bool MayClose();

  private:
    Dialogs& dialogs_;
    StatusLine& status_;
    TaskRunner* tasks_;
};

}  // namespace rpl::app
