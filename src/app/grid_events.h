// What SMDBGrid1's events start, each a handler of the window: a title click (taken while the
// grid fills, when the rows sort once they are in), the card on a double-click or Ctrl+Enter,
// the row menu's actions, and the cells' tool tips.
#pragma once

#include <functional>

#include "app/result_grid.h"

namespace rpl::app {

class BusyState;

struct GridHandlers {
    std::function<void(int column)> titleClick;
    std::function<void(int row)> card, simbrief, copyRoute;
    ResultModel::ToolTip toolTip;
};

void ConnectResultGrid(ResultGrid& grid, BusyState& busy, const GridHandlers& handlers);

}  // namespace rpl::app
