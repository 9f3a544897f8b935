// A page of PageControl1: its own controls and handlers, over the host it is given.
#pragma once

#include <QtWidgets/QWidget>

namespace rpl::app {

class Page : public QWidget {
  public:
    explicit Page(const char* name) { setObjectName(name); }
    // The page has become the active page of PageControl1 / has stopped being it.
    virtual void Shown() {}
    virtual void Hidden() {}
};

// A page over its own host interface.
template <class Host>
class PageOf : public Page {
  public:
    PageOf(Host& host, const char* name) : Page(name), host_(host) {}

  protected:
    Host& host_;
};

}  // namespace rpl::app
