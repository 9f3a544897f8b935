// TabSheet5 "por Aeronave": the search by aircraft type.
#pragma once

#include "app/pages/page.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace rpl::app {

class AircraftPage : public Page {
  public:
    explicit AircraftPage(TForm1& form);
    void Shown() override { TabSheet5Show(); }

    void TabSheet5Show();
    void BitBtn3Click();

    QLabel* Label6;
    QLineEdit* Edit6;
    QPushButton* BitBtn3;
    QLabel* Label4;
};

}  // namespace rpl::app
