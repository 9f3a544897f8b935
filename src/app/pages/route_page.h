// TabSheet6 "por Rota": the search by a piece of route text.
#pragma once

#include "app/pages/page.h"
#include "app/pages/search_page_host.h"

class QCheckBox;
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
    // "rota completa": the search matches the whole route and the grid adds the whole texts.
    QCheckBox* WholeRoute;
};

}  // namespace rpl::app
