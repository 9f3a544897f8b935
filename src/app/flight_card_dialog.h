// "Detalhes do voo": the flight card of one result row, in a window of its own that does not
// block the main window, with the card's text to copy and the hand-off to SimBrief.
#pragma once

#include <QtWidgets/QDialog>

#include "core/planning/flight_card.h"

class QPushButton;

namespace rpl::app {

class Dialogs;

class FlightCardDialog : public QDialog {
  public:
    FlightCardDialog(rpl::FlightCard card, Dialogs& dialogs, QWidget* parent);

    void CopiarClick();
    void SimbriefClick();

    QPushButton* Copiar;
    QPushButton* Simbrief;
    QPushButton* Fechar;

  private:
    rpl::FlightCard card_;
    Dialogs& dialogs_;
};

}  // namespace rpl::app
