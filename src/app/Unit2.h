// TForm2: the report form, the print preview and printing of the timetable held in the main
// window's ADOQuery1. Created at start-up and never shown by itself; its report comes later.
#pragma once

#include <QWidget>

namespace rpl::app {

class TForm1;

class TForm2 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm2(TForm1& form1);

  private:
    TForm1& form1_;
};

}  // namespace rpl::app
