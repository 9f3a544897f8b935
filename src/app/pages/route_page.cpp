#include "app/pages/route_page.h"

#include "app/Unit1.h"
#include "app/controls.h"
#include "core/text/edit_text.h"

namespace rpl::app {

RoutePage::RoutePage(TForm1& form) : form_(form) {
    setObjectName(QStringLiteral("TabSheet6"));
    Label11 = MakeLabel(this, "Label11", 4, 10, QStringLiteral("Digite parte da rota. ex. UA310"));
    Label12 = MakeLabel(this, "Label12", 8, 24, QStringLiteral("(constante no RPL)"));
    Edit7 = new Edit(this, "Edit7", {158, 3, 121, 21}, rpl::kRouteMax, Case::Upper);
    Edit7->SetHint(QStringLiteral("ex. UA310"), false);  // hints are off for this edit
    BitBtn11 = MakeButton(this, "BitBtn11", {287, 3, 75, 24}, QStringLiteral("Consultar"));
    setTabOrder(BitBtn11, Edit7);

    Edit7->onReturn = form_.Guarded([this] { BitBtn11Click(); });
    connect(BitBtn11, &QPushButton::clicked, this, form_.Guarded([this] { BitBtn11Click(); }));
}

void RoutePage::TabSheet6Show() { Edit7->setFocus(); }

void RoutePage::BitBtn11Click() {
    form_.Search({rpl::SearchKind::Route, Edit7->Text(), {}},
                 {BitBtn11, Edit7, nullptr, nullptr, QString()});
}

}  // namespace rpl::app
