// TabSheet4 "Time Table ": the aerodrome timetable, its print and the hidden build of every
// aerodrome. The page is built and wired; the timetable itself is still to come.
#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

namespace rpl::app {

class Edit;
class RadioGroup;
class TForm1;

class TimetablePage : public QWidget {
    Q_OBJECT
  public:
    explicit TimetablePage(TForm1& form);

    void TabSheet4Show();
    void BitBtn1Click();  // the timetable
    void BitBtn2Click();  // its print preview
    void BitBtn9Click();  // the build of every arrival aerodrome (hidden)

    QLabel* Label9;
    Edit* Edit4;
    QLabel* Label5;
    QGroupBox* GroupBox1;
    Edit* Edit9;
    QGroupBox* GroupBox2;
    Edit* Edit8;
    QPushButton* BitBtn2;
    QPushButton* BitBtn1;
    RadioGroup* radiogroup1;
    QPushButton* BitBtn9;

  private:
    TForm1& form_;
};

}  // namespace rpl::app
