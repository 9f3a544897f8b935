// TabSheet6 "por Rota": the search by a piece of route text.
#pragma once

#include "app/pages/page.h"
#include "app/pages/search_page_host.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace rpl::app {

class RoutePage : public PageOf<SearchPageHost> {
  public:
    explicit RoutePage(SearchPageHost& host);
    void Shown() override { TabSheet6Show(); }

    void TabSheet6Show();
    void BitBtn11Click();

    QLabel* Label11;
    QLabel* Label12;
    QLineEdit* Edit7;
    QPushButton* BitBtn11;
};

}  // namespace rpl::app
