#include "app/pages/origin_destination_page.h"

#include "app/Unit1.h"
#include "app/controls.h"
#include "core/text/edit_text.h"

namespace rpl::app {

OriginDestinationPage::OriginDestinationPage(TForm1& form) : form_(form) {
    setObjectName(QStringLiteral("TabSheet2"));
    Edit2 = new Edit(this, "Edit2", {48, 0, 52, 21}, rpl::kIcaoMax, Case::Upper);
    Edit2->SetHint(QStringLiteral("entre com o código ICAO de origem"), true);
    Edit3 = new Edit(this, "Edit3", {104, 0, 52, 21}, rpl::kIcaoMax, Case::Upper);
    Edit3->SetHint(QStringLiteral("entre com o código ICAO de destino"), true);
    Label8 = MakeLabel(this, "Label8", 49, 24, QStringLiteral("ICAO de Origem e Destino"));
    BitBtn5 = MakeButton(this, "BitBtn5", {200, 8, 75, 25}, QStringLiteral("Consultar"));
    Label3 = MakeLabel(this, "Label3", 336, 8, QString());
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, BitBtn5);

    Edit2->onReturn = form_.Guarded([this] { BitBtn5Click(); });
    Edit3->onReturn = form_.Guarded([this] { BitBtn5Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, form_.Guarded([this] { BitBtn5Click(); }));
}

void OriginDestinationPage::TabSheet2Show() { Edit2->setFocus(); }

void OriginDestinationPage::BitBtn5Click() {
    form_.Search({rpl::SearchKind::OriginDestination, Edit2->Text(), Edit3->Text()},
                 {BitBtn5, Edit2, Edit3, Label3, QStringLiteral(" ")});
}

}  // namespace rpl::app
