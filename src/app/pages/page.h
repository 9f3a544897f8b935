// A page of PageControl1: its own controls and handlers; what the pages share lives in TForm1.
#pragma once

#include <QtWidgets/QWidget>

namespace rpl::app {

class TForm1;

class Page : public QWidget {
  public:
    Page(TForm1& form, const char* name) : form_(form) { setObjectName(name); }
    // The page has become the active page of PageControl1 / has stopped being it.
    virtual void Shown() {}
    virtual void Hidden() {}

  protected:
    TForm1& form_;
};

}  // namespace rpl::app
