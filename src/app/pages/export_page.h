// TabSheet8 (tab hidden): the timetable of every arrival aerodrome into the table timetable,
// its insert statements into Memo1, and their save as a file.
#pragma once

#include "app/pages/page.h"

class QLabel;
class QPushButton;

namespace rpl::app {

class ExportPage : public Page {
  public:
    explicit ExportPage(TForm1& form);

    void BitBtn14Click();
    void BitBtn15Click();
    void BitBtn16Click();

    QLabel* Label17;
    QPushButton* BitBtn14;
    QPushButton* BitBtn15;
    QPushButton* BitBtn16;
};

}  // namespace rpl::app
