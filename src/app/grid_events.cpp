/*
 * Wires the grid's signals and row menu to the window's handlers, which run through the busy
 * state. The handlers are copied into the connections, so the GridHandlers passed in may go away
 * afterwards. The busy state is held by reference and must outlive the grid's use of it.
 */
#include "app/grid_events.h"

#include <QtWidgets/QHeaderView>

#include "app/busy_state.h"

namespace rpl::app {

void ConnectResultGrid(ResultGrid& grid, BusyState& busy, const GridHandlers& handlers) {
    grid.SetToolTip(handlers.toolTip);
    QObject::connect(grid.horizontalHeader(), &QHeaderView::sectionClicked, &grid,
                     [&grid, &busy, click = handlers.titleClick](int column) {
                         // While the grid fills the click is taken: the rows are sorted once
                         // they are in.
                         if (grid.filling())
                             busy.RunGuarded([&] { click(column); });
                         else
                             busy.RunIfIdle([&] { click(column); });
                     });
    const auto idle = [&busy](std::function<void(int row)> handler) {
        return [&busy, handler = std::move(handler)](int row) {
            busy.RunIfIdle([&] { handler(row); });
        };
    };
    // An invalid index has row -1, so it is dropped here before the handler can look up a row with
    // it. The double-click and SetOpenRow share this one check.
    const auto card = [open = idle(handlers.card)](const QModelIndex& index) {
        if (index.isValid()) open(index.row());
    };
    QObject::connect(&grid, &QAbstractItemView::doubleClicked, &grid, card);
    grid.SetOpenRow(card);
    grid.SetRowActions({
        {"DetalhesDoVoo", QStringLiteral("Detalhes do voo"),
         QKeySequence(Qt::CTRL | Qt::Key_Return), idle(handlers.card)},
        {"AbrirNoSimbrief", QStringLiteral("Abrir no SimBrief"), QKeySequence(Qt::CTRL | Qt::Key_B),
         idle(handlers.simbrief)},
        {"CopiarRota", QStringLiteral("Copiar rota"), QKeySequence(Qt::CTRL | Qt::Key_R),
         idle(handlers.copyRoute)},
    });
}

}  // namespace rpl::app
