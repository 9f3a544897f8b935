/*
 * Gates the window's handlers on one background task and ties that task to the buttons and the
 * status line. RunIfIdle turns a handler away while a task runs, Start hands work to the
 * TaskRunner, and RunLong adds progress text and the error boundary to Start. Start makes no busy
 * check of its own, so its caller has to make it first, as RunLong does.
 */
#include "app/busy_state.h"

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>

#include "app/dialogs.h"
#include "app/error_boundary.h"
#include "app/status_line.h"

namespace rpl::app {
namespace {

constexpr const char* kTaskRunningText =
    "ERRO - Outra tarefa está em andamento; aguarde o fim ou clique em Cancelar";
constexpr const char* kCloseDuringTaskText =
    "Uma tarefa está em andamento. Cancelar a tarefa e fechar a janela?";

}  // namespace

BusyState::BusyState(QObject* window, Dialogs& dialogs, StatusLine& status)
    : dialogs_(dialogs), status_(status), tasks_(new TaskRunner(window)) {
    tasks_->setObjectName("Tasks");
    // Straight to the flag: the click comes while long work runs, when no handler starts.
    QObject::connect(status.cancel(), &QPushButton::clicked, tasks_, [this] { tasks_->Cancel(); });
}

bool BusyState::RefuseIfBusy() {
    if (!busy()) return false;
    dialogs_.Message(QString::fromUtf8(kTaskRunningText));
    return true;
}

void BusyState::RunGuarded(const std::function<void()>& handler) {
    rpl::app::RunGuarded(dialogs_, handler);
}

void BusyState::RunIfIdle(const std::function<void()>& handler) {
    if (!RefuseIfBusy()) RunGuarded(handler);
}

void BusyState::Start(const std::vector<QPushButton*>& buttons, std::function<rpl::Store()> open,
                      TaskRunner::Work work, TaskRunner::Shown shown, TaskRunner::Ended ended) {
    std::vector<QPointer<QPushButton>> off;
    for (QPushButton* button : buttons) {
        // The end enables each listed button that still exists, even one that was off before, so a
        // caller should list only buttons that were on.
        button->setEnabled(false);
        off.emplace_back(button);
    }
    status_.cancel()->show();
    tasks_->Start(std::move(open), std::move(work), std::move(shown),
                  [this, off, ended = std::move(ended)](std::exception_ptr failure) {
                      status_.cancel()->hide();
                      // A button may be destroyed while the task runs; its QPointer is then null
                      // and it is skipped.
                      for (const QPointer<QPushButton>& button : off)
                          if (button) button->setEnabled(true);
                      ended(failure);
                  });
}

void BusyState::RunLong(QPushButton* button, std::function<rpl::Store()> open, LongWork work,
                        std::function<void()> done) {
    if (RefuseIfBusy()) return;
    // Read before Start, because progress such as "3/9 name" overwrites the panel.
    const QString panel = status_.text(2);
    Start(
        {button}, std::move(open), std::move(work),
        [this](const TaskProgress& p) {
            status_.Set(2, QStringLiteral("%1/%2 %3")
                               .arg(p.index)
                               .arg(p.count)
                               .arg(QString::fromStdString(p.name)));
        },
        [this, panel, done = std::move(done)](std::exception_ptr failure) {
            // The third panel comes back however the work ended.
            status_.Set(2, panel);
            RunGuarded([&] {
                // Rethrown inside the boundary, so a failed task is handled like an exception from
                // a handler, and done is skipped.
                if (failure) std::rethrow_exception(failure);
                done();
            });
        });
}

void BusyState::AfterTask(QObject* context, std::function<void()> then) {
    // Queued, so `then` runs from the event loop after the code that emits taskEnded has returned;
    // single-shot, so a later task does not run it again. Called while idle, it waits for the end
    // of the next task. If context is destroyed first, `then` does not run.
    QObject::connect(tasks_, &TaskRunner::taskEnded, context, std::move(then),
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

bool BusyState::MayClose() {
    if (!busy()) return true;
    if (!dialogs_.Confirm(QString::fromUtf8(kCloseDuringTaskText))) return false;
    // The work stops at its next statement or line and rolls back; the window waits for it.
    tasks_->CancelAndWait();
    return true;
}

}  // namespace rpl::app
