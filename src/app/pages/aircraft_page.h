// TabSheet5 "por Aeronave": the search by aircraft type.
#pragma once

#include "app/pages/page.h"
#include "app/pages/search_page_host.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace rpl::app {

class AircraftPage : public PageOf<SearchPageHost> {
  public:
    explicit AircraftPage(SearchPageHost& host);
    void Shown() override { TabSheet5Show(); }

    void TabSheet5Show();
    void BitBtn3Click();

    QLabel* Label6;
    QLineEdit* Edit6;
    QPushButton* BitBtn3;
    QLabel* Label4;
};

}  // namespace rpl::app
