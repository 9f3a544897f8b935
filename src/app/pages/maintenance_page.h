// TabSheet3 "Manutenção": the offset Fuso, and the maintenance buttons, which the window keeps
// hidden (the command-line tool does that work).
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace rpl::app {

class Edit;
class TForm1;

class MaintenancePage : public QWidget {
    Q_OBJECT
  public:
    explicit MaintenancePage(TForm1& form);

    void TabSheet3Show();
    void Edit5Exit();
    void BitBtn6Click();   // bulk import
    void BitBtn7Click();   // download
    void BitBtn8Click();   // single-file load
    void BitBtn12Click();  // statistics query
    void BitBtn17Click();  // count of arrival aerodromes

    QLabel* Label2;
    Edit* Edit5;
    QLabel* Label13;
    QPushButton* BitBtn6;
    QPushButton* BitBtn7;
    QPushButton* BitBtn8;
    QPushButton* BitBtn12;
    QPushButton* BitBtn17;

  private:
    TForm1& form_;
};

}  // namespace rpl::app
