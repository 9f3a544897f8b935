// TabSheet3 "Manutenção": the offset Fuso (Edit5) and the maintenance of the flight data, whose
// buttons are hidden: download, bulk import, single-file load and the two statistics views.
#pragma once

#include <QtCore/QString>

#include "app/pages/page.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace rpl::app {

class MaintenancePage : public Page {
  public:
    explicit MaintenancePage(TForm1& form);
    void Shown() override { TabSheet3Show(); }

    // The offset text read from the settings file, shown as it is (it may be longer than what
    // can be typed).
    void ShowStoredOffset(const QString& text);

    void TabSheet3Show();
    void Edit5Exit();
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn12Click();
    void BitBtn17Click();

    QLabel* Label2;
    QLineEdit* Edit5;
    QLabel* Label13;
    QPushButton* BitBtn6;  // hidden from here on
    QPushButton* BitBtn7;
    QPushButton* BitBtn8;
    QPushButton* BitBtn12;
    QPushButton* BitBtn17;
};

}  // namespace rpl::app
