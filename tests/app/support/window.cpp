/*
 * Builds the window over a temporary program folder and lets a test drive it: type, click, wait
 * for long work, then read the grid back as text. Program must have opened the window before Tasks
 * or Settle is used, since both look inside it. Waiting is done by running the event loop with a
 * time limit, so a stuck run becomes a test failure, not a hang. WorkGate stops the work at a
 * chosen report through state shared under a mutex with the watch it installs.
 */
#include "app/support/window.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>

#include "app/result_grid.h"
#include "app/task_runner.h"

// GoogleTest finds this by the argument's namespace, and QString lives in the global one, so it
// has to stay outside rpl::app::testing.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '{';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0) *out << ", ";
        PrintTo(texts[i], out);
    }
    *out << '}';
}

namespace rpl::app::testing {

void Program::CreateStore(const std::vector<Flight>& flights, const std::string& validity) {
    rpl::Store store = rpl::testing::NewStore(file(rpl::Store::kFileName));
    for (const Flight& f : flights) rpl::testing::AddFlight(store, f);
    if (!validity.empty()) store.Execute("INSERT INTO efetivacao VALUES (?)", {validity});
}

void Program::WriteFile(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of the statement, so the bytes can be read back on
    // return; binary mode keeps "\r\n" as given.
    std::ofstream(file(name), std::ios::binary) << bytes;
}

std::string Program::ReadFile(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TForm1& Program::Open(const std::string& server) {
    // Must come before the connection below, because Tasks() searches *form_. Work started inside
    // the constructor is therefore not waited for by that handler.
    form_ = std::make_unique<TForm1>(dir(), server, dialogs);
    // The handler that starts long work returns at once; the click of a test waits for its end
    // unless the test waits on its own.
    QObject::connect(&Tasks(), &TaskRunner::taskStarted, form_.get(), [this] {
        if (waitForTasks) Settle();
    });
    form_->show();
    QApplication::setActiveWindow(form_.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    return *form_;
}

QString Shown(QString caption) { return caption.remove(QLatin1Char('&')); }

TaskRunner& Program::Tasks() { return Find<TaskRunner>(*form_, "Tasks"); }

void Program::Settle() {
    TaskRunner& tasks = Tasks();
    // Without this check, work that has already ended would leave the loop waiting for a taskEnded
    // that never comes, until the guard fires.
    if (!tasks.running()) return;
    QEventLoop loop;
    QObject::connect(&tasks, &TaskRunner::taskEnded, &loop, &QEventLoop::quit);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, [&] {
        ADD_FAILURE() << "the long work did not end within 60 s";
        loop.quit();
    });
    guard.start(60000);
    loop.exec();
}

void WaitFor(const std::function<bool()>& done, const char* what) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 10000) {
            ADD_FAILURE() << "still not " << what << " after 10 s";
            return;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// The watch holds its own shared_ptr to this, so the state stays valid for a watch that outlives
// the gate.
struct WorkGate::State {
    int at;
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
};

WorkGate::WorkGate(TaskRunner& tasks, int at) : tasks_(tasks), state_(std::make_shared<State>()) {
    state_->at = at;
    tasks_.SetWatch([state = state_](const TaskProgress& p, const rpl::CancelFlag& cancel) {
        // wait_for gives up the mutex while it sleeps, which lets WaitHeld and Release take it.
        // The short timeout is there because a cancel does not notify `changed`.
        std::unique_lock lock(state->mutex);
        // `held` is never reset, so the gate stops the work once; further reports of the same
        // index pass.
        if (p.index != state->at || state->held) return;
        state->held = true;
        state->changed.notify_all();
        // A close cancels and then waits for the work: the gate lets go at the cancel.
        while (!state->released && !cancel.raised())
            state->changed.wait_for(lock, std::chrono::milliseconds(5));
    });
}

WorkGate::~WorkGate() {
    // Frees held work before the watch is removed. The TaskRunner must still exist here, so the
    // gate has to go before the window does.
    Release();
    tasks_.SetWatch({});
}

void WorkGate::WaitHeld() {
    WaitFor(
        [this] {
            std::lock_guard lock(state_->mutex);
            return state_->held;
        },
        "held at its report");
    // What the work posted before it was held.
    QCoreApplication::processEvents();
}

void WorkGate::Release() {
    std::lock_guard lock(state_->mutex);
    state_->released = true;
    state_->changed.notify_all();
}

void Type(QLineEdit& edit, const QString& text) {
    edit.setFocus();
    // QTest's key table knows ASCII only; other letters go as the text of an unknown key.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(&edit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QStringList Titles(TForm1& form) {
    QStringList titles;
    const ResultModel* model = form.SMDBGrid1->resultModel();
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return titles;
}

int ColumnOf(TForm1& form, const QString& title) { return int(Titles(form).indexOf(title)); }

QStringList Column(TForm1& form, const QString& title) {
    const int column = ColumnOf(form, title);
    // A missing title gives -1: the test is marked failed but goes on, and the loop below is
    // skipped, so the result is an empty list.
    EXPECT_GE(column, 0) << "no grid column " << title.toStdString();
    QStringList texts;
    const ResultModel* model = form.SMDBGrid1->resultModel();
    for (int r = 0; column >= 0 && r < model->rowCount(); ++r)
        texts << model->data(model->index(r, column), Qt::DisplayRole).toString();
    return texts;
}

WorkingFolder::WorkingFolder(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
}

WorkingFolder::~WorkingFolder() {
    // The error_code overload keeps a failed change of folder from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
}

}  // namespace rpl::app::testing
