// The journey: its legs, kept in the settings file and shown under the grid (Jornada), what the
// panel's buttons do, and the legs the pages add from the grid's rows.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "core/queries/journey.h"
#include "core/queries/projection.h"
#include "core/store/result_set.h"

class QWidget;

namespace rpl::app {

class BusyState;
class Dialogs;
class JourneyPanel;
class WindowStore;

class JourneyKeeper {
  public:
    // `view` is the time in force; `placed` lays the window out again once the panel shows or
    // hides.
    JourneyKeeper(QWidget* window, BusyState& busy, Dialogs& dialogs, WindowStore& store,
                  std::filesystem::path settingsFile, std::function<rpl::TimeView()> view,
                  std::function<void()> placed);

    JourneyPanel* panel() const { return panel_; }
    const rpl::Journey& journey() const { return journey_; }
    std::optional<rpl::AfterArrival> AfterLastLeg() const { return journey_.AfterLastLeg(); }
    // What the last run kept; an unreadable settings file is the start-up's to report.
    void Load();
    // The legs' lines in the time in force.
    void Show();
    // The flight of the grid's row as the next leg: at the departure the planning page found
    // after the last arrival, else at the card's date.
    void AddRow(const rpl::ResultSet& rows, int row);
    // The drawn flight of the first row, by the rule after the last arrival.
    void AddDrawn(const rpl::ResultSet& rows);

  private:
    // Shown and kept in the settings file.
    void Keep();
    void SaveFile();

    BusyState& busy_;
    Dialogs& dialogs_;
    WindowStore& store_;
    std::filesystem::path settingsFile_;
    std::function<rpl::TimeView()> view_;
    std::function<void()> placed_;
    rpl::Journey journey_;
    JourneyPanel* panel_;
};

}  // namespace rpl::app
