#include "app/pages/draw_page.h"

#include "app/Unit1.h"
#include "app/controls.h"
#include "core/text/edit_text.h"

namespace rpl::app {

DrawPage::DrawPage(TForm1& form) : form_(form) {
    setObjectName(QStringLiteral("TabSheet7"));
    Label15 = MakeLabel(this, "Label15", 16, 8,
                        QStringLiteral("Voce quer fazer um voo e não sabe qual? "));
    Label16 = MakeLabel(this, "Label16", 16, 24,
                        QStringLiteral("Nos sorteamos aleatoriamente para voce !!!"));
    Label14 = MakeLabel(this, "Label14", 32, 16, QStringLiteral("     "));
    GroupBox3 =
        MakeGroupBox(this, "GroupBox3", {248, 0, 97, 41}, QStringLiteral("ICAO da empresa"));
    Edit10 = new Edit(GroupBox3, "Edit10", {11, 14, 41, 21}, rpl::kAirlineMax, Case::Upper);
    Label10 = MakeLabel(this, "Label10", 352, 27, QString());
    BitBtn13 = MakeButton(this, "BitBtn13", {426, 2, 75, 25}, QStringLiteral("Sorteio"));
    setTabOrder(BitBtn13, Edit10);

    Edit10->onFocusIn = form_.Guarded([this] { Edit10Enter(); });
    Edit10->onFocusOut = form_.Guarded([this] { Edit10Exit(); });
    connect(BitBtn13, &QPushButton::clicked, this, form_.Guarded([this] { BitBtn13Click(); }));
}

void DrawPage::Edit10Enter() { Label10->setText(QString::fromUtf8(kAirlineFilterNote)); }

void DrawPage::Edit10Exit() { Label10->clear(); }

void DrawPage::BitBtn13Click() {
    // Not built yet: the random draw.
}

}  // namespace rpl::app
