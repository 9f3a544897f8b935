// The host of the search pages (by flight number, origin and destination, aircraft type, route,
// and the planning page): the routines they share.
#pragma once

#include <QtCore/QString>
#include <filesystem>
#include <optional>
#include <string>

#include "app/pages/page_host.h"
#include "core/queries/plan_search.h"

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
    // The planning page's search, read and checked by the page, into the grid in its columns.
    virtual void Plan(const rpl::PlanInput& input, const SearchControls& controls) = 0;
    // The folder of the settings file, where the pages keep their fields between runs.
    virtual const std::filesystem::path& programDir() const = 0;
    // The journey: the grid's current row as its next leg, and the search after its last
    // arrival (nothing without legs).
    virtual void AddToJourney() = 0;
    virtual std::optional<rpl::AfterArrival> AfterJourney() const = 0;
    // A note in the third panel, after the result's count (a field that could not be kept).
    virtual void Note(const std::string& text) = 0;

  protected:
    ~SearchPageHost() = default;
};

}  // namespace rpl::app
