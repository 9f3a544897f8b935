// TabSheet2 "por Origem - Destino": the search by origin and destination aerodromes.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace rpl::app {

class Edit;
class TForm1;

class OriginDestinationPage : public QWidget {
    Q_OBJECT
  public:
    explicit OriginDestinationPage(TForm1& form);

    void TabSheet2Show();
    void BitBtn5Click();

    Edit* Edit2;
    Edit* Edit3;
    QLabel* Label8;
    QPushButton* BitBtn5;
    QLabel* Label3;

  private:
    TForm1& form_;
};

}  // namespace rpl::app
