/*
 * Lays out the timetable page of one aerodrome and puts its queries into the result shared with
 * the window. A timetable goes from the edits through the checks to Build, whose first function
 * reads the rows and whose second sets title, print button and remake once they are in. The next
 * departures skip that path and open their result within the click itself. Both close the old
 * result first, and since the shared result can hold either kind, printing is enabled only by a
 * timetable with rows.
 */
#include "app/pages/timetable_page.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <chrono>

#include "app/controls.h"
#include "app/result_grid.h"
#include "app/task_runner.h"
#include "core/output/report_title.h"
#include "core/output/timetable_build.h"
#include "core/queries/departures.h"
#include "core/queries/timetable.h"
#include "core/text/edit_text.h"

namespace rpl::app {

TimetablePage::TimetablePage(TimetableHost& host) : PageOf(host, "TabSheet4") {
    Label9 = MakeLabel(this, "Label9", 8, 0, QStringLiteral("ICAO do aeródromo"));
    Label5 = MakeLabel(this, "Label5", 80, 20, QStringLiteral("."));
    BitBtn1 = MakeButton(this, "BitBtn1", {368, 21, 59, 24}, QStringLiteral("Consultar"));
    Edit4 = MakeEdit(this, "Edit4", {16, 16, 57, 21},
                     {.maxChars = int(rpl::kIcaoMax),
                      .hint = QStringLiteral("entre com o código ICAO da localidade")});
    BitBtn2 = MakeButton(this, "BitBtn2", {369, 1, 57, 20}, QStringLiteral("Imprimir"));
    BitBtn2->setEnabled(false);
    QStringList days;
    for (const char* day : rpl::TimetableDayItems()) days << QString::fromUtf8(day);
    // The index of the chosen item is cast straight to TimetableDay in BitBtn1Click, so the items
    // must stay in the order of that enum's values.
    radiogroup1 = new RadioGroup(this, "radiogroup1", {427, -5, 185, 46}, QString(), 4, days,
                                 int(rpl::TimetableDay::All));
    BitBtn9 = MakeButton(this, "BitBtn9", {92, 32, 75, 20}, QStringLiteral("MONTA"));
    BitBtn9->hide();
    GroupBox1 =
        MakeGroupBox(this, "GroupBox1", {152, 0, 97, 41}, QStringLiteral("ICAO da empresa"));
    // Placed relative to its parent, the group box: (8, 16) inside GroupBox1 at (152, 0) is (160,
    // 16) on the page.
    Edit9 = MakeEdit(
        GroupBox1, "Edit9", {8, 16, 57, 21},
        {.maxChars = int(rpl::kAirlineMax),
         .hint = QStringLiteral("Entre com parte do ICAO da empresa. EX. VRG  GLO  TAM  ")});
    GroupBox2 =
        MakeGroupBox(this, "GroupBox2", {256, 0, 97, 41}, QStringLiteral("Tipo da Aeronave"));
    Edit8 = MakeEdit(GroupBox2, "Edit8", {8, 16, 73, 21},
                     {.maxChars = int(rpl::kAircraftTypeMax),
                      .hint = QStringLiteral("Entre parte do tipo da aeronave . EX 737  320 319")});
    // Where Label5 sits: the page has no other room, and the label is empty once a timetable
    // has run.
    Partidas = new QToolButton(this);
    Partidas->setObjectName("Partidas");
    Partidas->setGeometry(76, 16, 72, 22);
    Partidas->setText(QStringLiteral("Partidas"));
    Partidas->setToolTip(
        QStringLiteral("Próximas partidas: os voos que partem do aeródromo "
                       "nas próximas 3 horas"));
    Label9->setBuddy(Edit4);
    // Each call puts its second widget right after its first, so the pairs form one chain and have
    // to run in this order.
    setTabOrder(BitBtn1, Edit4);
    setTabOrder(Edit4, BitBtn2);
    setTabOrder(BitBtn2, radiogroup1->item(0));
    setTabOrder(radiogroup1->item(0), Edit9);
    setTabOrder(Edit9, Edit8);

    host_.OnClick(BitBtn1, [this] { BitBtn1Click(); });
    host_.OnClick(BitBtn2, [this] { BitBtn2Click(); });
    host_.OnClick(BitBtn9, [this] { BitBtn9Click(); });
    host_.OnClick(Partidas, [this] { PartidasClick(); });
    for (QLineEdit* edit : {Edit4, Edit9, Edit8}) host_.OnEnter(edit, [this] { BitBtn1Click(); });
}

void TimetablePage::TabSheet4Show() { Edit4->setFocus(); }

void TimetablePage::BitBtn1Click() {
    const rpl::TimetableInput input{Edit4->text().toStdString(), Edit9->text().toStdString(),
                                    Edit8->text().toStdString(),
                                    static_cast<rpl::TimetableDay>(radiogroup1->itemIndex())};
    auto refusal = rpl::CheckTimetable(input);
    // Asks the store, so it runs only once the input has passed the check that needs none.
    if (!refusal) refusal = rpl::CheckTimetableAerodrome(host_.store(), input.code);
    if (refusal) {
        Refuse(host_, *refusal, Edit4);
        return;
    }
    Build(input);
}

// Also run later by the remake, so it works from the input it is given and reads no edit; the view
// is fetched anew on each run.
void TimetablePage::Build(const rpl::TimetableInput& input) {
    SetLabelText(Label5, QString());
    host_.CloseResult();
    host_.BindColumns(rpl::TimetableLayout());
    // The reading function gets copies of the input and the view and uses the store handed to it,
    // never the page's widgets; those are left to the second function.
    host_.FillPaged(
        {BitBtn1, BitBtn9},
        [input, view = host_.View()](rpl::Store& store, rpl::ResultSet& into,
                                     const rpl::PagedRun& run) {
            rpl::PageTimetable(store, input, view, into, run);
            // The rows work out the time at the aerodrome themselves: hora is written once they
            // are shown.
            rpl::FillHora(store, input.code);
        },
        [this, input] {
            host_.SetResultTitle(rpl::TimetableTitle(input));
            BitBtn2->setEnabled(host_.ShowFound());
            // Holds the input of this run, so a change of view repeats the same timetable even if
            // the edits have been changed since.
            host_.SetRemake([this, input] { Build(input); });
        });
}

void TimetablePage::BitBtn2Click() { host_.PreviewReport(); }

// Rows decide all three: with 0 the grid is hidden, printing is off and Label5 says nothing was
// found; with 12 both are on and Label5 gives the text for 12.
void TimetablePage::ShowBuilt(std::size_t rows) {
    BitBtn2->setEnabled(rows > 0);
    host_.ShowGrid(rows > 0);
    Label5->show();
    SetLabelText(Label5, QString::fromStdString(rows > 0 ? rpl::BuildFoundText(rows)
                                                         : std::string(rpl::kNoResultsText)));
}

void TimetablePage::PartidasClick() {
    const std::string code = Edit4->text().toStdString();
    if (code.empty()) {
        Refuse(host_, {rpl::kNoAerodromeText, rpl::InputField::First}, Edit4);
        return;
    }
    const Disabled running(Partidas);
    host_.CloseResult();
    // From now, or from 00:00 of the "Voa em" date.
    const rpl::TimeView view = host_.View();
    // The clock counts finer than seconds; floor drops the fraction, so 14:05:09.7 starts the 3
    // hours at 14:05:09. With a date set they run from 00:00 to 03:00.
    const auto from =
        view.date ? rpl::LocalMidnight(*view.date, code, view)
                  : std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    host_.OpenResult(rpl::NextDepartures(host_.store(), code, from, 3, view));
    host_.BindColumns(rpl::DeparturesLayout());
    // The report prints timetables: departures are no timetable.
    BitBtn2->setEnabled(false);
    host_.ShowFound();
}

void TimetablePage::BitBtn9Click() {
    host_.RunLong(
        BitBtn9,
        [code = Edit4->text().toStdString()](TaskContext& task) {
            rpl::FillHora(task.store(), code);
        },
        [] {});
}

}  // namespace rpl::app
