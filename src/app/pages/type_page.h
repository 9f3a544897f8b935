// TabSheet5 "por Aeronave": the search by aircraft type.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace rpl::app {

class Edit;
class TForm1;

class TypePage : public QWidget {
    Q_OBJECT
  public:
    explicit TypePage(TForm1& form);

    void TabSheet5Show();
    void BitBtn3Click();

    QLabel* Label6;
    Edit* Edit6;
    QPushButton* BitBtn3;
    QLabel* Label4;

  private:
    TForm1& form_;
};

}  // namespace rpl::app
