// ADOQuery1 filled on a worker with the task's own connection, the grid showing the rows as
// they come. A title click meanwhile stops the reading; the clicked sorts run once the rows are
// in, a paged result's each on a worker too.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "app/pages/page_host.h"

class QObject;
class QPushButton;

namespace rpl::app {

class BusyState;
class SharedResult;
class StatusLine;
class WindowStore;

class ResultFill {
  public:
    ResultFill(SharedResult& result, BusyState& busy, StatusLine& status, WindowStore& store)
        : result_(result), busy_(busy), status_(status), store_(store) {}

    // Refused while other work runs; a fill cut short shows none of its rows, and the third
    // panel as it was.
    void Fill(const std::vector<QPushButton*>& buttons, GridHost::PagedFill fill,
              std::function<void()> done);
    // A title click: noted during a fill or its sorts, else the rows sorted by that column.
    void TitleClick(int column);
    // The view changed: a result with times is made again once the handler that changed the
    // view has ended (during a task, `again` once the task has ended), or marked stale when it
    // cannot be made again.
    void ViewChanged(QObject* window, std::function<void()> again);

  private:
    // The sorts clicked during a fill (or the one clicked after it), one after the other, then
    // `done`.
    void RunSorts(std::function<void()> done);

    SharedResult& result_;
    BusyState& busy_;
    StatusLine& status_;
    WindowStore& store_;
    // Raised by a title click while the fill reads: it stops reading.
    std::shared_ptr<std::atomic<bool>> stop_;
};

}  // namespace rpl::app
