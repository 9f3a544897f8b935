/*
 * Builds the tab that searches by flight number; a click on the button and Enter in the edit run
 * the same handler. It fills a SearchInput from the edit and from the radio group and gives it to
 * the host with the widgets that go with the search. The radio group is hidden but is still read
 * for the order of the rows.
 */
#include "app/pages/flight_number_page.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "app/controls.h"
#include "core/text/edit_text.h"

namespace rpl::app {

FlightNumberPage::FlightNumberPage(SearchPageHost& host) : PageOf(host, "TabSheet1") {
    Label7 = MakeLabel(this, "Label7", 16, 8, QStringLiteral("Voo:"));
    Label1 = MakeLabel(this, "Label1", 371, 8, QString());
    Edit1 = MakeEdit(this, "Edit1", {50, 3, 73, 21},
                     {.maxChars = int(rpl::kFlightNumberMax),
                      .hint = QStringLiteral("exemplo: GLO1757 ou 1757")});
    BitBtn4 = MakeButton(this, "BitBtn4", {141, 2, 75, 25}, QStringLiteral("Consultar"));
    RadioGroup2 =
        new RadioGroup(this, "RadioGroup2", {224, 1, 137, 33}, QStringLiteral("Ordenado por"), 2,
                       {QStringLiteral("Horario"), QStringLiteral("Voo")}, 0);
    RadioGroup2->hide();
    setTabOrder(Edit1, BitBtn4);
    setTabOrder(BitBtn4, RadioGroup2);

    host_.OnClick(BitBtn4, [this] { BitBtn4Click(); });
    host_.OnEnter(Edit1, [this] { BitBtn4Click(); });
}

void FlightNumberPage::TabSheet1Show() { Edit1->setFocus(); }

void FlightNumberPage::BitBtn4Click() {
    rpl::SearchInput input;
    input.kind = rpl::SearchKind::Number;
    input.text = Edit1->text().toStdString();
    // Item 0, "Horario", sorts by local departure and any other index by flight number, so this
    // test depends on the order of the items given in the constructor.
    input.order = RadioGroup2->itemIndex() == 0 ? rpl::NumberOrder::LocalDeparture
                                                : rpl::NumberOrder::FlightNumber;
    host_.Search(input, {BitBtn4, Label1, QString(), Edit1});
}

}  // namespace rpl::app
