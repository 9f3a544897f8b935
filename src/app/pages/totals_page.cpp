#include "app/pages/totals_page.h"

#include <QTableView>

#include "app/Unit1.h"
#include "app/result_grid.h"

namespace rpl::app {

TotalsPage::TotalsPage(TForm1& form) : form_(form) { setObjectName(QStringLiteral("TabSheet9")); }

void TotalsPage::TabSheet9Enter() {
    // The grid over totais is filled by the statistics work, still to come.
    form_.SMDBGrid1->hide();
    form_.SMDBGrid2->show();
}

void TotalsPage::TabSheet9Hide() {
    form_.SMDBGrid2->hide();
    form_.SMDBGrid1->show();
}

}  // namespace rpl::app
