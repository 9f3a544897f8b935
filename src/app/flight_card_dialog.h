// "Detalhes do voo": the flight card of one result row, in a window of its own that does not
// block the main window, with the card's text to copy and the hand-off to SimBrief.
#pragma once

#include <QtCore/QRect>
#include <QtWidgets/QDialog>

#include "core/planning/flight_card.h"

class QPushButton;
class QScrollArea;

namespace rpl::app {

class Dialogs;

class FlightCardDialog : public QDialog {
  public:
    FlightCardDialog(rpl::FlightCard card, Dialogs& dialogs, QWidget* parent);
    // The card of another flight in the same window, which shows and comes to the front.
    void SetCard(rpl::FlightCard card);
    // Beside the main window, where the window's screen has room for it.
    void PlaceBeside(const QWidget& window);

    void CopiarClick();
    void SimbriefClick();

    QPushButton* Copiar;
    QPushButton* Simbrief;
    QPushButton* Fechar;

  private:
    void ShowFields();

    QScrollArea* scroll_;
    rpl::FlightCard card_;
    Dialogs& dialogs_;
};

// Where a card of that size goes beside the window's frame on the screen's free area: right of
// it, else left of it, else on the side with more room pushed to the screen's edge; its top
// level with the window's, all of it on the screen.
QRect CardPlace(QSize card, const QRect& window, const QRect& screen);

}  // namespace rpl::app
