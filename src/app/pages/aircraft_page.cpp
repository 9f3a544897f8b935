/*
 * Builds the tab that searches by part of an aircraft type: a click on the button and Enter in the
 * edit lead to the same handler, which hands the typed text to the host's search together with the
 * widgets that go with it.
 */
#include "app/pages/aircraft_page.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "app/controls.h"
#include "core/text/edit_text.h"

namespace rpl::app {

AircraftPage::AircraftPage(SearchPageHost& host) : PageOf(host, "TabSheet5") {
    Label6 = MakeLabel(this, "Label6", 8, 16, QStringLiteral("Digite parte do tipo da aeronave :"));
    Label4 = MakeLabel(this, "Label4", 336, 16, QString());
    Edit6 = MakeEdit(this, "Edit6", {176, 8, 57, 21},
                     {.maxChars = int(rpl::kAircraftTypeMax),
                      .hint = QStringLiteral("ex. 737 , 733, 732, MD11, 320")});
    BitBtn3 = MakeButton(this, "BitBtn3", {248, 8, 57, 25}, QStringLiteral("Consultar"));
    setTabOrder(Edit6, BitBtn3);

    host_.OnClick(BitBtn3, [this] { BitBtn3Click(); });
    host_.OnEnter(Edit6, [this] { BitBtn3Click(); });
}

void AircraftPage::TabSheet5Show() { Edit6->setFocus(); }

void AircraftPage::BitBtn3Click() {
    rpl::SearchInput input;
    input.kind = rpl::SearchKind::Type;
    // Passed on as typed, even when empty: the page itself checks nothing.
    input.text = Edit6->text().toStdString();
    host_.Search(input, {BitBtn3, Label4, QString(), Edit6});
}

}  // namespace rpl::app
