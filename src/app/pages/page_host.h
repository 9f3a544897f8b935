// What a page may use of the window around it. WindowHost implements these over TForm1; a page
// sees only the host its header names, never TForm1 or another page.
#pragma once

#include <QtCore/QString>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/acquisition/bulk_import.h"
#include "core/queries/paged_search.h"
#include "core/queries/searches.h"
#include "core/store/result_set.h"

class QAbstractButton;
class QLineEdit;
class QPushButton;
class QWidget;

namespace rpl {
class Store;
}

namespace rpl::app {

class Dialogs;

class TaskContext;

// Long work, on a thread of its own: it has the task's own connection to the store, reports
// "i/33 NAME" through the task's progress and hands the window rows by posting them.
using LongWork = std::function<void(TaskContext& task)>;

// Every page: the dialogs and the runner of its handlers.
class PageHost {
  public:
    virtual Dialogs& dialogs() = 0;

    // The error boundary alone: an exception ends the handler, its text goes to the error box,
    // and whatever the handler did before stays. For what the user does not start as such
    // (a focus change, a page change, a cell's edit, the report's paint).
    virtual void RunGuarded(const std::function<void()>& handler) = 0;
    // The boundary plus the busy gate, for what the user starts (a click, Enter, a title
    // click): while long work runs it is refused with a message, since it would change what
    // that work reads or shows.
    virtual void RunIfIdle(const std::function<void()>& handler) = 0;
    // Long work (import, download, build, export) off the window's thread: button off, progress
    // in the third panel and "Cancelar" beside it; then the panel as it was and, when the work
    // finished, `done` on the window's thread through the boundary. A click on "Cancelar" stops
    // the work (its transaction rolls back) and the boundary says so. Refused, with its message,
    // while another task runs.
    virtual void RunLong(QPushButton* button, LongWork work, std::function<void()> done) = 0;

    // A click on the button / Enter in the edit runs handler through RunIfIdle.
    void OnClick(QAbstractButton* button, std::function<void()> handler);
    void OnEnter(QLineEdit* edit, std::function<void()> handler);

  protected:
    ~PageHost() = default;
};

// The open store and the offset Fuso its times are shown in.
class StoreHost : public virtual PageHost {
  public:
    // An error when the start-up could not open it.
    virtual rpl::Store& store() = 0;
    virtual int Fuso() const = 0;
    // How the queries show times and which flights they keep: Fuso, the time mode of
    // "Manutenção" and the date of "Voa em:" when its box is checked.
    virtual rpl::TimeView View() const = 0;

  protected:
    ~StoreHost() = default;
};

// The shared result ADOQuery1, the grid SMDBGrid1 that shows it, and the status bar's panels.
class GridHost : public virtual PageHost {
  public:
    virtual const rpl::ResultSet& ADOQuery1() const = 0;
    // Empties the shared result (the grid keeps its visibility and shows no rows).
    virtual void CloseResult() = 0;
    virtual void OpenResult(rpl::ResultSet rows) = 0;
    // Replaces the shared result by the paged result `fill` makes (rpl::PageSearch,
    // rpl::PageTimetable) on a thread of its own, with the task's own connection, the grid
    // showing its rows as they come and the buttons off; then `done`. A title click meanwhile
    // ends the reading, and the sort reads the rows anew in its order. "Cancelar" stops it,
    // and nothing of its rows is shown.
    using PagedFill =
        std::function<void(rpl::Store& store, rpl::ResultSet& into, const rpl::PagedRun& run)>;
    virtual void FillPaged(std::vector<QPushButton*> buttons, PagedFill fill,
                           std::function<void()> done) = 0;
    // What the shared result is, as the printed report names it on its title band ("Aeródromo:
    // SBSP", "Pesquisa por voo: GLO1757"). Every new result starts without one; its maker sets
    // it once the rows are in.
    virtual void SetResultTitle(std::string title) = 0;
    // How the shared result is made again, with the offset and time mode of then, when either
    // changes while it is on screen (so its times never contradict the status bar). Every new
    // result starts without one; a result with times and none is marked stale instead.
    virtual void SetRemake(std::function<void()> remake) = 0;
    // Binds the grid's columns to the shared result, with their widths.
    virtual void BindColumns(std::span<const rpl::GridColumn> layout) = 0;
    // Rows: the grid shows and the third panel counts them; none: the grid hides and the third
    // panel says so. Yields whether there were rows.
    virtual bool ShowFound() = 0;
    virtual void ShowGrid(bool visible) = 0;
    virtual void SetPanel(int panel, const QString& text) = 0;
    // Where a page puts a control of its own in the grid's part of the window (window
    // coordinates).
    virtual QWidget* resultArea() = 0;

  protected:
    ~GridHost() = default;
};

// A refusal: its message, then the focus to the edit it names.
void Refuse(PageHost& host, const rpl::Refusal& refusal, QWidget* first, QWidget* second = nullptr);

}  // namespace rpl::app
