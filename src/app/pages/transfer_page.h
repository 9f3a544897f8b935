// TabSheet8 (its tab hidden): import and export of the timetable file. Built and wired; the
// transfers themselves are still to come.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace rpl::app {

class TForm1;

class TransferPage : public QWidget {
    Q_OBJECT
  public:
    explicit TransferPage(TForm1& form);

    void BitBtn14Click();  // importar
    void BitBtn15Click();  // exportar
    void BitBtn16Click();  // salçvar

    QLabel* Label17;
    QPushButton* BitBtn14;
    QPushButton* BitBtn15;
    QPushButton* BitBtn16;

  private:
    TForm1& form_;
};

}  // namespace rpl::app
