// TabSheet7 "Sorteio de Voo": the random flight draw, optionally within one airline. The page
// and its note are built; the draw itself is still to come.
#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

namespace rpl::app {

class Edit;
class TForm1;

inline constexpr const char* kAirlineFilterNote =
    "Sorteio com filtro da empresa pode demorar um pouco...";

class DrawPage : public QWidget {
    Q_OBJECT
  public:
    explicit DrawPage(TForm1& form);

    void Edit10Enter();
    void Edit10Exit();
    void BitBtn13Click();  // the draw

    QLabel* Label15;
    QLabel* Label16;
    QLabel* Label14;
    QGroupBox* GroupBox3;
    Edit* Edit10;
    QLabel* Label10;
    QPushButton* BitBtn13;

  private:
    TForm1& form_;
};

}  // namespace rpl::app
