// ADOQuery1 as the window holds it, and SMDBGrid1 that shows it. The grid and the report each
// own a share of the rows, the title and the time note, so that none of them depends on the
// order in which the others go. A result keeps the view its times were worked out in, and how
// it is made again when that view changes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/queries/projection.h"
#include "core/store/result_set.h"

class QWidget;

namespace rpl::app {

class ResultGrid;

class SharedResult {
  public:
    // `view` is the time in force, in which each new result's times are worked out.
    SharedResult(QWidget* window, std::function<rpl::TimeView()> view);

    ResultGrid* grid() const { return grid_; }
    rpl::ResultSet& rows() const { return *rows_; }
    const std::shared_ptr<rpl::ResultSet>& shared() const { return rows_; }
    // What the report's title band names the result, and which time its times are in.
    const std::shared_ptr<std::string>& title() const { return title_; }
    const std::shared_ptr<std::string>& timeNote() const { return timeNote_; }

    // A new result begins, in the view of now, without a title or a remake.
    void Begin();
    // A new result, empty or of these rows, in the grid.
    void Close();
    void Open(rpl::ResultSet rows);
    void SetTitle(std::string title) { *title_ = std::move(title); }
    void SetRemake(std::function<void()> remake) { remake_ = std::move(remake); }
    const std::function<void()>& remake() const { return remake_; }
    const rpl::TimeView& view() const { return view_; }
    // The view in force.
    rpl::TimeView now() const { return now_(); }
    // Rows with times worked out in another view than `now`.
    bool Stale(const rpl::TimeView& now) const;

  private:
    std::function<rpl::TimeView()> now_;
    std::shared_ptr<rpl::ResultSet> rows_ = std::make_shared<rpl::ResultSet>();
    std::shared_ptr<std::string> title_ = std::make_shared<std::string>();
    std::shared_ptr<std::string> timeNote_ = std::make_shared<std::string>();
    rpl::TimeView view_;
    std::function<void()> remake_;
    ResultGrid* grid_;
};

}  // namespace rpl::app
