// TabSheet9 (its tab hidden): the table totais in SMDBGrid2, shown in the result grid's place
// while the page is the active one.
#pragma once

#include <QWidget>

namespace rpl::app {

class TForm1;

class TotalsPage : public QWidget {
    Q_OBJECT
  public:
    explicit TotalsPage(TForm1& form);

    void TabSheet9Enter();
    void TabSheet9Hide();

  private:
    TForm1& form_;
};

}  // namespace rpl::app
