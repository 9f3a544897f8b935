// TabSheet2 "por Origem - Destino": the search by origin and destination.
#pragma once

#include "app/pages/page.h"
#include "app/pages/search_page_host.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace rpl::app {

class OriginDestinationPage : public PageOf<SearchPageHost> {
  public:
    explicit OriginDestinationPage(SearchPageHost& host);
    void Shown() override { TabSheet2Show(); }

    void TabSheet2Show();
    void BitBtn5Click();

    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLabel* Label8;
    QPushButton* BitBtn5;
    QLabel* Label3;
};

}  // namespace rpl::app
