// TabSheet1 "por Voo": the search by flight number.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace rpl::app {

class Edit;
class RadioGroup;
class TForm1;

class NumberPage : public QWidget {
    Q_OBJECT
  public:
    explicit NumberPage(TForm1& form);

    void TabSheet1Show();
    void BitBtn4Click();

    QLabel* Label7;
    Edit* Edit1;
    QPushButton* BitBtn4;
    RadioGroup* RadioGroup2;  // hidden: the order of the search, "Horario" at start
    QLabel* Label1;

  private:
    TForm1& form_;
};

}  // namespace rpl::app
