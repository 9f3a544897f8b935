// TabSheet4 "Time Table ": the timetable of one aerodrome, its print preview, and the fill
// of hora alone ("MONTA", hidden).
#pragma once

#include "app/pages/page.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rpl::app {

class RadioGroup;

class TimetablePage : public Page {
  public:
    explicit TimetablePage(TForm1& form);
    void Shown() override { TabSheet4Show(); }

    void TabSheet4Show();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn9Click();

    QLabel* Label9;
    QLineEdit* Edit4;
    QLabel* Label5;
    QGroupBox* GroupBox1;
    QLineEdit* Edit9;
    QGroupBox* GroupBox2;
    QLineEdit* Edit8;
    QPushButton* BitBtn2;  // "Imprimir": enabled exactly when the last timetable had rows
    QPushButton* BitBtn1;
    RadioGroup* radiogroup1;
    QPushButton* BitBtn9;  // hidden
};

}  // namespace rpl::app
