// The window under test: a program folder of its own (with or without a store), the recording
// dialogs, and TForm1 over them, on screen and active; plus helpers that read the grid.
#pragma once

#include <gtest/gtest.h>

#include <QtCore/QEvent>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "app/dialogs.h"
#include "core/queries/flight_store.h"
#include "app/task_runner.h"
#include "support/test_store.h"

class QLineEdit;

namespace rpl::app {
class TaskRunner;
}

// Readable Qt texts in the failure messages.
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QStringList& texts, std::ostream* out);

namespace rpl::app::testing {

using rpl::testing::Flight;

class Program {
  public:
    const std::filesystem::path& dir() const { return dir_.path(); }
    std::filesystem::path file(const std::string& name) const { return dir_ / name; }

    // "cs.sss" beside the program, with these flights and, unless empty, a validity start.
    void CreateStore(const std::vector<Flight>& flights = {}, const std::string& validity = "");
    rpl::Store OpenStore() const { return rpl::OpenFlightStore(file(rpl::Store::kFileName)); }
    void WriteFile(const std::string& name, const std::string& bytes) const;
    std::string ReadFile(const std::string& name) const;

    // Creates the window (its start-up runs), shows it and makes it the active window. The
    // default server is a loopback port that nothing listens on.
    TForm1& Open(const std::string& server = "http://127.0.0.1:9");
    TForm1& form() { return *form_; }
    // The window goes (its destructor runs); the program folder stays.
    void CloseWindow() { form_.reset(); }

    // The window's long work. A click that starts some waits for its end while waitForTasks
    // holds; else the test runs the event loop to its end with Settle.
    TaskRunner& Tasks();
    void Settle();
    bool waitForTasks = true;

    RecordingDialogs dialogs;

  private:
    rpl::testing::TempDir dir_;
    std::unique_ptr<TForm1> form_;
};

// A control of the window by its name; a missing one fails the test.
template <class T>
T& Find(QWidget& root, const char* name) {
    T* found = root.findChild<T*>(QString::fromUtf8(name));
    if (found == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return *found;
}

// A caption as the user reads it: without the marker of its Alt letter.
QString Shown(QString caption);

// The edit gets the focus and the text typed into it, key by key.
void Type(QLineEdit& edit, const QString& text);

// The grid: its column titles in position order, and the texts of one column in row order.
QStringList Titles(TForm1& form);
QStringList Column(TForm1& form, const QString& title);
int ColumnOf(TForm1& form, const QString& title);

// Calls `seen` at every paint of a widget.
class PaintWatch : public QObject {
  public:
    PaintWatch(QWidget* widget, std::function<void()> seen) : seen_(std::move(seen)) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) seen_();
        return false;
    }

  private:
    std::function<void()> seen_;
};

// Runs the event loop until `done` holds; a failure after 10 s.
void WaitFor(const std::function<bool()>& done, const char* what);

// Holds the window's long work at its first report of file `at` (from 1), until Release() or
// until the work is cancelled; the report itself has reached the window's queue by then.
class WorkGate {
  public:
    WorkGate(TaskRunner& tasks, int at);
    ~WorkGate();
    // Runs the event loop until the work is held here and the window has shown the report.
    void WaitHeld();
    void Release();

  private:
    struct State;
    TaskRunner& tasks_;
    std::shared_ptr<State> state_;
};

// The current folder moved to `dir` for the life of the object (the carrier files' rpl/ is
// relative to it).
class WorkingFolder {
  public:
    explicit WorkingFolder(const std::filesystem::path& dir);
    ~WorkingFolder();

  private:
    std::filesystem::path previous_;
};

}  // namespace rpl::app::testing
