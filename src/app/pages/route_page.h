// TabSheet6 "por Rota": the search by a piece of route text (empty finds every flight).
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace rpl::app {

class Edit;
class TForm1;

class RoutePage : public QWidget {
    Q_OBJECT
  public:
    explicit RoutePage(TForm1& form);

    void TabSheet6Show();
    void BitBtn11Click();

    QLabel* Label11;
    QLabel* Label12;
    Edit* Edit7;
    QPushButton* BitBtn11;

  private:
    TForm1& form_;
};

}  // namespace rpl::app
