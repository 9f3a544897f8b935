#include "app/pages/draw_page.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "app/controls.h"
#include "core/queries/draw.h"
#include "core/text/edit_text.h"

namespace rpl::app {

DrawPage::DrawPage(DrawHost& host) : PageOf(host, "TabSheet7") {
    Label15 = MakeLabel(this, "Label15", 16, 8,
                        QStringLiteral("Voce quer fazer um voo e não sabe qual? "));
    Label16 = MakeLabel(this, "Label16", 16, 24,
                        QStringLiteral("Nos sorteamos aleatoriamente para voce !!!"));
    Label14 = MakeLabel(this, "Label14", 32, 16, QStringLiteral("     "));
    Label10 = MakeLabel(this, "Label10", 352, 27, QString());
    BitBtn13 = MakeButton(this, "BitBtn13", {426, 2, 75, 25}, QStringLiteral("Sorteio"));
    GroupBox3 =
        MakeGroupBox(this, "GroupBox3", {248, 0, 97, 41}, QStringLiteral("ICAO da empresa"));
    Edit10 = MakeEdit(GroupBox3, "Edit10", {11, 14, 41, 21},
                      {.maxChars = int(rpl::kAirlineMax), .showHint = false});
    setTabOrder(BitBtn13, Edit10);

    host_.OnClick(BitBtn13, [this] { BitBtn13Click(); });
    OnFocus(
        Edit10, [this] { host_.RunGuarded([this] { Edit10Enter(); }); },
        [this] { host_.RunGuarded([this] { Edit10Exit(); }); });
}

void DrawPage::BitBtn13Click() {
    SetLabelText(Label10, QStringLiteral("."));
    const Disabled running(BitBtn13);
    host_.SetPanel(2, QString());
    host_.CloseResult();
    rpl::DrawRandom random = rpl::SeededDrawRandom();
    rpl::DrawOutcome drawn =
        rpl::RunDraw(host_.store(), Edit10->text().toStdString(), host_.Fuso(), random);
    host_.OpenResult(std::move(drawn.rows));
    SetLabelText(Label10, QString::fromStdString(drawn.label));
    // The flight drawn among all stays on display under the message.
    if (drawn.message) Refuse(host_, *drawn.message, Edit10);
    host_.ShowGrid(true);
    host_.BindColumns(rpl::FlightLayout());
}

void DrawPage::Edit10Enter() { SetLabelText(Label10, QString::fromUtf8(rpl::kDrawFilterNote)); }

void DrawPage::Edit10Exit() { SetLabelText(Label10, QString()); }

}  // namespace rpl::app
