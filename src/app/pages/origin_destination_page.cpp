/*
 * Gathers two ICAO codes and hands them to the host as one search by origin and destination. The
 * button and Enter in either edit end in BitBtn5Click, which copies both texts as typed; checking
 * them, running the query and filling the grid are left to the host's Search.
 */
#include "app/pages/origin_destination_page.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "app/controls.h"
#include "core/text/edit_text.h"

namespace rpl::app {

OriginDestinationPage::OriginDestinationPage(SearchPageHost& host) : PageOf(host, "TabSheet2") {
    Label8 = MakeLabel(this, "Label8", 49, 24, QStringLiteral("ICAO de Origem e Destino"));
    Label3 = MakeLabel(this, "Label3", 336, 8, QString());
    Edit2 = MakeEdit(this, "Edit2", {48, 0, 52, 21},
                     {.maxChars = int(rpl::kIcaoMax),
                      .hint = QStringLiteral("entre com o código ICAO de origem")});
    Edit3 = MakeEdit(this, "Edit3", {104, 0, 52, 21},
                     {.maxChars = int(rpl::kIcaoMax),
                      .hint = QStringLiteral("entre com o código ICAO de destino")});
    BitBtn5 = MakeButton(this, "BitBtn5", {200, 8, 75, 25}, QStringLiteral("Consultar"));
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, BitBtn5);

    host_.OnClick(BitBtn5, [this] { BitBtn5Click(); });
    host_.OnEnter(Edit2, [this] { BitBtn5Click(); });
    host_.OnEnter(Edit3, [this] { BitBtn5Click(); });
}

void OriginDestinationPage::TabSheet2Show() { Edit2->setFocus(); }

void OriginDestinationPage::BitBtn5Click() {
    rpl::SearchInput input;
    input.kind = rpl::SearchKind::OriginDestination;
    input.text = Edit2->text().toStdString();
    input.text2 = Edit3->text().toStdString();
    // The order of the edits counts: Edit2 takes the focus when the first code is refused, Edit3
    // when the second is. Label3 is set to a single space before the search.
    host_.Search(input, {BitBtn5, Label3, QStringLiteral(" "), Edit2, Edit3});
}

}  // namespace rpl::app
