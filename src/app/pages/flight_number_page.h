// TabSheet1 "por Voo": the search by flight number.
#pragma once

#include "app/pages/page.h"
#include "app/pages/search_page_host.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace rpl::app {

class RadioGroup;

class FlightNumberPage : public PageOf<SearchPageHost> {
  public:
    explicit FlightNumberPage(SearchPageHost& host);
    void Shown() override { TabSheet1Show(); }

    void TabSheet1Show();
    void BitBtn4Click();

    QLabel* Label7;
    QLineEdit* Edit1;
    QPushButton* BitBtn4;
    RadioGroup* RadioGroup2;  // the order; hidden
    QLabel* Label1;
};

}  // namespace rpl::app
