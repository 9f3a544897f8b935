// The host of the four search pages (by flight number, origin and destination, aircraft type,
// route): the one routine they share.
#pragma once

#include <QtCore/QString>

#include "app/pages/page_host.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace rpl::app {

// What one of the four search pages hands the shared search routine.
struct SearchControls {
    QPushButton* button;      // disabled while the search runs
    QLabel* label = nullptr;  // the page's label, set to labelText before the search
    QString labelText{};
    QLineEdit* first = nullptr;   // focus after a refusal of the first edit
    QLineEdit* second = nullptr;  // and of the second
};

class SearchPageHost : public virtual PageHost {
  public:
    // The input checked (a refusal: its message and focus), then the search over every flight
    // into the grid, the window painting meanwhile.
    virtual void Search(const rpl::SearchInput& input, const SearchControls& controls) = 0;

  protected:
    ~SearchPageHost() = default;
};

}  // namespace rpl::app
