/*
 * Empties or replaces the result that the grid and the report share. Rows are assigned through the
 * shared pointer inside the grid's Change, so holders of a share see the new contents. Open and
 * Close both pass through Begin first.
 */
#include "app/shared_result.h"

#include "app/result_grid.h"
#include "core/output/report_title.h"

namespace rpl::app {
namespace {

constexpr int kGridColumns = 14;

}  // namespace

SharedResult::SharedResult(QWidget* window, std::function<rpl::TimeView()> view)
    : now_(std::move(view)), grid_(new ResultGrid(rows_, kGridColumns, window)) {
    grid_->setObjectName("SMDBGrid1");
    grid_->setGeometry(0, 72, 621, 321);
    grid_->hide();
}

void SharedResult::Begin() {
    title_->clear();
    // The rows' times are in the view of now: a later change of it does not change them.
    *timeNote_ = rpl::ReportTimeNote(now_());
    view_ = now_();
    // Title and remake belong to the result just replaced, so SetTitle and SetRemake must follow
    // Open or Close.
    remake_ = nullptr;
}

void SharedResult::Close() {
    Begin();
    timeNote_->clear();
    grid_->Change([this] { *rows_ = rpl::ResultSet(); });
}

void SharedResult::Open(rpl::ResultSet rows) {
    Begin();
    grid_->Change([&] { *rows_ = std::move(rows); });
}

bool SharedResult::Stale(const rpl::TimeView& now) const {
    const bool hasTimes = rows_->columnIndex("eobt") >= 0 || rows_->columnIndex("Horario") >= 0 ||
                          rows_->columnIndex("partida_local") >= 0;
    return !rows_->empty() && hasTimes && !rpl::SameTimes(view_, now);
}

}  // namespace rpl::app
