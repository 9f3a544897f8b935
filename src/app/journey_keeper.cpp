/*
 * Holds the journey's legs and passes them as text to the panel. A change to the legs ends in
 * Keep, which redraws the panel, has the window laid out again and writes the settings file; Load
 * shows what it read without writing. The panel's buttons come back here as handlers that go
 * through the busy state, while AddRow and AddDrawn call Keep directly.
 */
#include "app/journey_keeper.h"

#include <QtCore/QFile>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include "app/busy_state.h"
#include "app/dialogs.h"
#include "app/journey_panel.h"
#include "app/row_flights.h"
#include "app/window_store.h"
#include "core/planning/dispatch_address.h"

namespace rpl::app {

JourneyKeeper::JourneyKeeper(QWidget* window, BusyState& busy, Dialogs& dialogs, WindowStore& store,
                             std::filesystem::path settingsFile,
                             std::function<rpl::TimeView()> view, std::function<void()> placed)
    : busy_(busy),
      dialogs_(dialogs),
      store_(store),
      settingsFile_(std::move(settingsFile)),
      view_(std::move(view)),
      placed_(std::move(placed)) {
    // The handlers capture this, so they read the legs and the time in force at the click, and the
    // keeper must stay at its address while the panel can call it.
    const auto idle = [this](std::function<void()> handler) {
        return [this, handler = std::move(handler)] { busy_.RunIfIdle(handler); };
    };
    panel_ = new JourneyPanel(
        window, {[this](int from, int to) {
                     busy_.RunIfIdle([this, from, to] {
                         journey_.Move(static_cast<std::size_t>(from),
                                       static_cast<std::size_t>(to));
                         Keep();
                         // Keep refills the list and the panel restores the old row number, so the
                         // moved leg is selected only after it: moving leg 2 to 1 would otherwise
                         // leave row 2 selected.
                         panel_->SetCurrentLeg(to);
                     });
                 },
                 idle([this] {
                     journey_.legs.clear();
                     Keep();
                 }),
                 idle([this] {
                     QGuiApplication::clipboard()->setText(
                         QString::fromStdString(rpl::JourneyText(journey_, view_())));
                 }),
                 idle([this] {
                     for (const rpl::JourneyLeg& leg : journey_.legs)
                         dialogs_.OpenUrl(
                             QString::fromStdString(rpl::SimbriefAddress(rpl::LegDispatch(leg))));
                 }),
                 idle([this] { SaveFile(); })});
    panel_->hide();
}

void JourneyKeeper::Load() {
    try {
        journey_ = rpl::LoadJourney(settingsFile_);
    } catch (const std::exception&) {
        journey_ = {};
    }
    Show();
    placed_();
}

void JourneyKeeper::Show() {
    panel_->Show(rpl::LegLines(journey_, view_()), rpl::JourneyTotals(journey_));
}

// The save comes last: if it throws, the panel and the layout already match the legs in memory.
void JourneyKeeper::Keep() {
    Show();
    placed_();
    rpl::SaveJourney(settingsFile_, journey_);
}

void JourneyKeeper::AddRow(const rpl::ResultSet& rows, int row) {
    const auto flight = FlightOfRow(store_, rows, row);
    if (!flight) {
        dialogs_.Message(QStringLiteral("Escolha na grade o voo da próxima perna"));
        return;
    }
    // A filled partida is a count of seconds since 1970 as decimal text, so "86400" means 2
    // January 1970 at 00:00. When it is empty the leg takes the card's departure day, and a card
    // without one adds no leg.
    const std::string partida(rows.value(static_cast<std::size_t>(row), "partida"));
    std::optional<rpl::JourneyLeg> leg;
    if (!partida.empty()) {
        leg = rpl::LegOfFlight(store_.get(), *flight,
                               std::chrono::sys_seconds(std::chrono::seconds(std::stoll(partida))));
    } else if (const auto card = FlightCardOfRow(store_, rows, row, view_());
               card && card->departureDay) {
        leg = rpl::LegOfFlight(store_.get(), *flight, *card->departureDay);
    }
    if (!leg) return;
    journey_.legs.push_back(std::move(*leg));
    Keep();
}

// Reads row 0 only. The new leg is timed from the last arrival, so without one, or without a
// flight in that row, the journey stays as it is.
void JourneyKeeper::AddDrawn(const rpl::ResultSet& rows) {
    const auto after = journey_.AfterLastLeg();
    const auto flight = FlightOfRow(store_, rows, 0);
    if (!after || !flight) return;
    auto leg = rpl::LegAfter(store_.get(), *flight, *after, view_());
    if (!leg) return;
    journey_.legs.push_back(std::move(*leg));
    Keep();
}

void JourneyKeeper::SaveFile() {
    if (journey_.legs.empty()) return;
    const QString name = dialogs_.SaveFileName(QStringLiteral("jornada.csv"));
    if (name.isEmpty()) return;
    rpl::SaveJourneyPhpVms(QFile::encodeName(name).toStdString(), journey_);
}

}  // namespace rpl::app
