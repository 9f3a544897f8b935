/*
 * Lets the user search by a piece of route text, either as usual or over the whole route, and
 * passes both choices to the host's shared Search. The button and Enter in the edit run the same
 * handler.
 */
#include "app/pages/route_page.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "app/controls.h"
#include "core/text/edit_text.h"

namespace rpl::app {

RoutePage::RoutePage(SearchPageHost& host) : PageOf(host, "TabSheet6") {
    Label11 = MakeLabel(this, "Label11", 4, 10, QStringLiteral("Digite parte da rota. ex. UA310"));
    Label12 = MakeLabel(this, "Label12", 8, 24, QStringLiteral("(constante no RPL)"));
    // The hint text is kept, but hints are off for this edit.
    Edit7 = MakeEdit(
        this, "Edit7", {158, 3, 121, 21},
        {.maxChars = int(rpl::kRouteMax), .hint = QStringLiteral("ex. UA310"), .showHint = false});
    BitBtn11 = MakeButton(this, "BitBtn11", {287, 3, 75, 24}, QStringLiteral("Consultar"));
    WholeRoute = new QCheckBox(QStringLiteral("rota completa"), this);
    WholeRoute->setObjectName("WholeRoute");
    WholeRoute->setGeometry(372, 6, 110, 17);
    WholeRoute->setToolTip(
        QStringLiteral("procura também nas linhas de continuação da rota e mostra a rota e as "
                       "observações completas"));
    // The button comes before the edit in the tab order, but TabSheet6Show starts the focus in
    // Edit7, so the first Tab goes on to the check box.
    setTabOrder(BitBtn11, Edit7);
    setTabOrder(Edit7, WholeRoute);

    host_.OnClick(BitBtn11, [this] { BitBtn11Click(); });
    host_.OnEnter(Edit7, [this] { BitBtn11Click(); });
}

void RoutePage::TabSheet6Show() { Edit7->setFocus(); }

void RoutePage::BitBtn11Click() {
    rpl::SearchInput input;
    input.kind = rpl::SearchKind::Route;
    input.text = Edit7->text().toStdString();
    // Read at each search, so ticking the box changes nothing until the next click or Enter.
    input.whole = WholeRoute->isChecked();
    host_.Search(input, {BitBtn11});
}

}  // namespace rpl::app
