/*
 * Builds a flight-number search tab that works directly with TForm1. The button and Return in the
 * edit run the same handler, which passes the text, the order and the widgets concerned to the
 * form's Search.
 */
#include "app/pages/number_page.h"

#include "app/Unit1.h"
#include "app/controls.h"
#include "core/text/edit_text.h"

namespace rpl::app {

NumberPage::NumberPage(TForm1& form) : form_(form) {
    setObjectName(QStringLiteral("TabSheet1"));
    Label7 = MakeLabel(this, "Label7", 16, 8, QStringLiteral("Voo:"));
    Edit1 = new Edit(this, "Edit1", {50, 3, 73, 21}, rpl::kFlightNumberMax, Case::Upper);
    Edit1->SetHint(QStringLiteral("exemplo: GLO1757 ou 1757"), true);
    BitBtn4 = MakeButton(this, "BitBtn4", {141, 2, 75, 25}, QStringLiteral("Consultar"));
    RadioGroup2 =
        new RadioGroup(this, "RadioGroup2", {224, 1, 137, 33}, QStringLiteral("Ordenado por"),
                       {QStringLiteral("Horario"), QStringLiteral("Voo")}, 2, 0);
    RadioGroup2->hide();
    Label1 = MakeLabel(this, "Label1", 371, 8, QString());
    setTabOrder(Edit1, BitBtn4);
    setTabOrder(BitBtn4, RadioGroup2);

    // Return arrives through the edit's own callback and the click through a Qt connection; each
    // is wrapped by the form's Guarded, so both routes are treated alike.
    Edit1->onReturn = form_.Guarded([this] { BitBtn4Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, form_.Guarded([this] { BitBtn4Click(); }));
}

void NumberPage::TabSheet1Show() { Edit1->setFocus(); }

void NumberPage::BitBtn4Click() {
    const auto order = RadioGroup2->ItemIndex() == 0 ? rpl::NumberOrder::LocalDeparture
                                                     : rpl::NumberOrder::FlightNumber;
    // The values are matched by position: the empty braces leave the third one at its default so
    // that the order lands in the fourth.
    form_.Search({rpl::SearchKind::Number, Edit1->Text(), {}, order},
                 {BitBtn4, Edit1, nullptr, Label1, QString()});
}

}  // namespace rpl::app
