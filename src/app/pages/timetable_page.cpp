#include "app/pages/timetable_page.h"

#include "app/Unit1.h"
#include "app/controls.h"
#include "core/text/edit_text.h"

namespace rpl::app {

TimetablePage::TimetablePage(TForm1& form) : form_(form) {
    setObjectName(QStringLiteral("TabSheet4"));
    Label9 = MakeLabel(this, "Label9", 8, 0, QStringLiteral("ICAO do aeródromo"));
    Edit4 = new Edit(this, "Edit4", {16, 16, 57, 21}, rpl::kIcaoMax, Case::Upper);
    Edit4->SetHint(QStringLiteral("entre com o código ICAO da localidade"), true);
    Label5 = MakeLabel(this, "Label5", 80, 20, QStringLiteral("."));
    GroupBox1 =
        MakeGroupBox(this, "GroupBox1", {152, 0, 97, 41}, QStringLiteral("ICAO da empresa"));
    Edit9 = new Edit(GroupBox1, "Edit9", {8, 16, 57, 21}, rpl::kAirlineMax, Case::Upper);
    Edit9->SetHint(QStringLiteral("Entre com parte do ICAO da empresa. EX. VRG  GLO  TAM  "), true);
    GroupBox2 =
        MakeGroupBox(this, "GroupBox2", {256, 0, 97, 41}, QStringLiteral("Tipo da Aeronave"));
    Edit8 = new Edit(GroupBox2, "Edit8", {8, 16, 73, 21}, rpl::kAircraftTypeMax, Case::Upper);
    Edit8->SetHint(QStringLiteral("Entre parte do tipo da aeronave . EX 737  320 319"), true);
    BitBtn2 = MakeButton(this, "BitBtn2", {369, 1, 57, 20}, QStringLiteral("Imprimir"));
    BitBtn2->setEnabled(false);
    BitBtn1 = MakeButton(this, "BitBtn1", {368, 21, 59, 24}, QStringLiteral("Consultar"));
    radiogroup1 =
        new RadioGroup(this, "radiogroup1", {427, -5, 185, 46}, QString(),
                       {QStringLiteral("SEG"), QStringLiteral("TER"), QStringLiteral("QUA"),
                        QStringLiteral("QUI"), QStringLiteral("SEX"), QStringLiteral("SAB"),
                        QStringLiteral("DOM"), QStringLiteral("ALL")},
                       4, 7);
    BitBtn9 = MakeButton(this, "BitBtn9", {92, 32, 75, 20}, QStringLiteral("MONTA"));
    BitBtn9->hide();
    setTabOrder(BitBtn1, Edit4);
    setTabOrder(Edit4, BitBtn2);
    setTabOrder(BitBtn2, radiogroup1);
    setTabOrder(radiogroup1, Edit9);
    setTabOrder(Edit9, Edit8);

    for (Edit* edit : {Edit4, Edit9, Edit8})
        edit->onReturn = form_.Guarded([this] { BitBtn1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, form_.Guarded([this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, form_.Guarded([this] { BitBtn2Click(); }));
    connect(BitBtn9, &QPushButton::clicked, this, form_.Guarded([this] { BitBtn9Click(); }));
}

void TimetablePage::TabSheet4Show() { Edit4->setFocus(); }

void TimetablePage::BitBtn1Click() {
    // Not built yet: the timetable of the aerodrome in Edit4.
}

void TimetablePage::BitBtn2Click() {
    // Not built yet: the print preview of the timetable shown.
}

void TimetablePage::BitBtn9Click() {
    // Not built yet: the timetable build of every arrival aerodrome.
}

}  // namespace rpl::app
