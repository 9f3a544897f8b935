// TabSheet7 "Sorteio de Voo": the random flight draw, optionally within one airline.
#pragma once

#include <filesystem>
#include <optional>

#include "app/pages/page.h"
#include "app/pages/page_host.h"
#include "core/queries/plan_search.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QFrame;

namespace rpl::app {

class DrawHost : public virtual StoreHost, public virtual GridHost {
  public:
    // The folder of the settings file, where the last drawn destination is kept.
    virtual const std::filesystem::path& programDir() const = 0;
    // The journey: the search after its last arrival (nothing without legs), and the drawn
    // flight of the shared result's first row as its next leg, by that rule.
    virtual std::optional<rpl::AfterArrival> AfterJourney() const = 0;
    virtual void AddDrawnLeg() = 0;

  protected:
    ~DrawHost() = default;
};

class DrawPage : public PageOf<DrawHost> {
  public:
    explicit DrawPage(DrawHost& host);
    // The focus stays where it lands.

    void BitBtn13Click();
    // A draw from the last drawn flight's destination, with the other filters as they are.
    void NextLegClick();
    void Edit10Enter();
    void Edit10Exit();

    QLabel* Label15;
    QLabel* Label16;
    QLabel* Label14;
    QGroupBox* GroupBox3;
    QLineEdit* Edit10;
    QLabel* Label10;
    QPushButton* BitBtn13;

    // A pilot's constraints beside the airline code, in a panel that the "Filtros" button
    // opens (the page has no room of its own for them); all empty: the plain draw.
    QToolButton* FiltersButton;
    QFrame* FiltersPanel;
    QLineEdit* EditFrom;    // "De:"
    QLineEdit* EditTo;      // "Para:"
    QLineEdit* EditType;    // "Tipo:"
    QLineEdit* EditMaxEet;  // "Duração até:" HH:MM
    QPushButton* NextLeg;   // "Próxima perna"

  private:
    // True when a flight was drawn under the filters.
    bool Draw(const QString& from, const std::optional<rpl::AfterArrival>& after = std::nullopt);
    void ShowFilterCount();
};

}  // namespace rpl::app
