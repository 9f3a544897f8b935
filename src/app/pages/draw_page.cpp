/*
 * Draws a random flight from the store and shows it in the result grid shared with other pages.
 * The draw button, Enter in a filter field and the next-leg button all end in Draw, which gathers
 * the filters from the edits, runs the query, hands the rows to the host and keeps the drawn
 * destination in the settings file. That file, or the journey the host holds, gives the start of
 * the next leg. Label10 serves both the draw's outcome and the note for the airline field, so it
 * shows whichever was written last.
 */
#include "app/pages/draw_page.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include "app/controls.h"
#include "app/dialogs.h"
#include "app/keyboard.h"
#include "core/output/report_title.h"
#include "core/planning/flight_fields.h"
#include "core/queries/draw.h"
#include "core/settings/last_leg.h"
#include "core/settings/settings.h"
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

    FiltersButton = new QToolButton(this);
    FiltersButton->setObjectName("FiltersButton");
    FiltersButton->setGeometry(350, 2, 72, 23);
    FiltersButton->setText(QStringLiteral("&Filtros…"));
    FiltersButton->setToolTip(QStringLiteral("Origem, destino, tipo e duração do voo sorteado"));
    NextLeg = MakeButton(this, "NextLeg", {506, 2, 92, 25}, QStringLiteral("Próxima perna"));
    NextLeg->setToolTip(QStringLiteral("Sorteia um voo que parte do destino do último sorteado"));

    // Qt::Popup makes the frame a window of its own although the page is its parent: it closes on
    // a click outside, and its position is in screen coordinates, hence mapToGlobal below.
    FiltersPanel = new QFrame(this, Qt::Popup);
    FiltersPanel->setObjectName("FiltersPanel");
    FiltersPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* form = new QFormLayout(FiltersPanel);
    EditFrom = MakeEdit(FiltersPanel, "EditFrom", {},
                        {.maxChars = int(rpl::kIcaoMax), .hint = QStringLiteral("ICAO de origem")});
    EditTo = MakeEdit(FiltersPanel, "EditTo", {},
                      {.maxChars = int(rpl::kIcaoMax), .hint = QStringLiteral("ICAO de destino")});
    EditType = MakeEdit(FiltersPanel, "EditType", {},
                        {.maxChars = int(rpl::kAircraftTypeMax),
                         .hint = QStringLiteral("parte do tipo da aeronave")});
    EditMaxEet = MakeEdit(FiltersPanel, "EditMaxEet", {},
                          {.maxChars = 5, .hint = QStringLiteral("duração máxima, HH:MM")});
    for (QLineEdit* edit : {EditFrom, EditTo, EditType, EditMaxEet}) edit->setFixedWidth(60);
    // addRow with a text makes a label and sets the field as its buddy, which GiveMnemonics looks
    // for, so the rows must exist before it runs.
    form->addRow(QStringLiteral("De:"), EditFrom);
    form->addRow(QStringLiteral("Para:"), EditTo);
    form->addRow(QStringLiteral("Tipo:"), EditType);
    form->addRow(QStringLiteral("Duração até:"), EditMaxEet);
    // Letters of the pop-up's own, which hold while it is open.
    GiveMnemonics(FiltersPanel);
    FiltersPanel->hide();
    QObject::connect(FiltersButton, &QToolButton::clicked, this, [this] {
        FiltersPanel->adjustSize();
        FiltersPanel->move(FiltersButton->mapToGlobal(QPoint(0, FiltersButton->height())));
        FiltersPanel->show();
        EditFrom->setFocus();
    });
    for (QLineEdit* edit : {EditFrom, EditTo, EditType, EditMaxEet}) {
        QObject::connect(edit, &QLineEdit::textChanged, this, [this] { ShowFilterCount(); });
        // The pop-up takes mouse and keyboard while it is open, so it closes before the draw,
        // which can show a message box.
        host_.OnEnter(edit, [this] {
            FiltersPanel->hide();
            BitBtn13Click();
        });
    }

    host_.OnClick(BitBtn13, [this] { BitBtn13Click(); });
    host_.OnClick(NextLeg, [this] { NextLegClick(); });
    OnFocus(
        Edit10, [this] { host_.RunGuarded([this] { Edit10Enter(); }); },
        [this] { host_.RunGuarded([this] { Edit10Exit(); }); });
}

void DrawPage::BitBtn13Click() { Draw(EditFrom->text()); }

void DrawPage::NextLegClick() {
    // With a journey, the next leg of it: from where it ended, a turnaround after its arrival,
    // and the drawn flight joins it.
    if (const auto after = host_.AfterJourney()) {
        // AddDrawnLeg takes the first row of the shared result, so it must follow a draw that met
        // the filters. On false the journey stays as it is: a bad duration, no row, or a flight
        // drawn among all because none matched.
        if (Draw(QString::fromStdString(after->at), after)) host_.AddDrawnLeg();
        return;
    }
    // Without a journey the start is the destination kept by the last draw, read from the file, so
    // it outlives a restart. The text in EditFrom is neither used nor changed.
    const std::string last = rpl::LoadLastDestination(host_.programDir() / rpl::kSettingsFileName);
    if (last.empty()) {
        host_.dialogs().Message(QStringLiteral("Nenhum voo sorteado ainda"));
        return;
    }
    Draw(QString::fromStdString(last));
}

bool DrawPage::Draw(const QString& from, const std::optional<rpl::AfterArrival>& after) {
    rpl::DrawFilter filter;
    filter.airline = Edit10->text().toStdString();
    filter.from = from.toStdString();
    filter.to = EditTo->text().toStdString();
    filter.after = after;
    filter.type = EditType->text().toStdString();
    // An empty field leaves the limit unset. A text that does not parse stops here, before the old
    // result is closed, so the grid still shows the previous flight.
    if (!EditMaxEet->text().isEmpty()) {
        filter.maxEetMinutes = rpl::ParseHoursMinutes(EditMaxEet->text().toStdString());
        if (!filter.maxEetMinutes) {
            host_.dialogs().Message(QStringLiteral("Duração até: uma duração HH:MM"));
            return false;
        }
    }
    SetLabelText(Label10, QStringLiteral("."));
    const Disabled running(BitBtn13);
    host_.SetPanel(2, QString());
    host_.CloseResult();
    rpl::DrawRandom random = rpl::SeededDrawRandom();
    rpl::DrawOutcome drawn = rpl::RunDraw(host_.store(), filter, host_.View(), random);
    // Read before the rows are moved to the host below. Empty when nothing was drawn, and then the
    // destination kept earlier stays.
    const std::string dest =
        drawn.rows.empty() ? std::string() : rpl::Trimmed(drawn.rows.value(0, "dest"));
    host_.OpenResult(std::move(drawn.rows));
    host_.SetResultTitle(rpl::kDrawTitle);
    SetLabelText(Label10, QString::fromStdString(drawn.label));
    // The flight drawn among all stays on display under the message.
    if (drawn.message) Refuse(host_, *drawn.message, Edit10);
    host_.ShowGrid(true);
    host_.BindColumns(rpl::FlightLayout());
    if (dest.empty()) return false;
    if (const auto warning =
            rpl::KeepLastDestination(host_.programDir() / rpl::kSettingsFileName, dest))
        host_.SetPanel(2, QString::fromStdString(*warning));
    // A flight drawn among all has its destination kept too, but returns false here, so it does
    // not join the journey.
    return !drawn.noneMatched;
}

void DrawPage::ShowFilterCount() {
    int set = 0;
    // Adds 1 for a filled field: origin and type set give "&Filtros (2)". The airline code stands
    // on the page itself and is not counted.
    for (QLineEdit* edit : {EditFrom, EditTo, EditType, EditMaxEet}) set += !edit->text().isEmpty();
    FiltersButton->setText(set == 0 ? QStringLiteral("&Filtros…")
                                    : QStringLiteral("&Filtros (%1)").arg(set));
}

void DrawPage::Edit10Enter() { SetLabelText(Label10, QString::fromUtf8(rpl::kDrawFilterNote)); }

void DrawPage::Edit10Exit() { SetLabelText(Label10, QString()); }

}  // namespace rpl::app
