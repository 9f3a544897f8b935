// TabSheet7 "Sorteio de Voo": the random flight draw, optionally within one airline.
#pragma once

#include "app/pages/page.h"
#include "app/pages/page_host.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rpl::app {

class DrawHost : public virtual StoreHost, public virtual GridHost {
  protected:
    ~DrawHost() = default;
};

class DrawPage : public PageOf<DrawHost> {
  public:
    explicit DrawPage(DrawHost& host);
    // The focus stays where it lands.

    void BitBtn13Click();
    void Edit10Enter();
    void Edit10Exit();

    QLabel* Label15;
    QLabel* Label16;
    QLabel* Label14;
    QGroupBox* GroupBox3;
    QLineEdit* Edit10;
    QLabel* Label10;
    QPushButton* BitBtn13;
};

}  // namespace rpl::app
