// Keys that reach every page: Ctrl+Tab and Ctrl+Shift+Tab change the page from anywhere in the
// window (the grid too), and Alt with an underlined letter reaches each field and button.
#pragma once

class QLabel;
class QString;
class QTabWidget;
class QWidget;

namespace rpl::app {

// Ctrl+Tab to the next page whose tab can be chosen, Ctrl+Shift+Tab to the one before, both
// going round.
void AddPageKeys(QWidget* window, QTabWidget* pages);

// Gives every shown button, check box, option, titled frame and label that names a field
// (its buddy) on the page an Alt letter of its own text, no letter twice on the page. A letter
// a text marks already ("&Filtros") stays; a text without a free letter gets none.
void GiveMnemonics(QWidget* page);

// A label that names two fields ("ICAO de &Origem e &Destino"): the second letter its text
// marks takes the focus to `second`, as the first takes it to the label's buddy. The text reads
// as before, both letters underlined; `name` tells assistive tools what `second` is, since no
// label is its own.
void GiveSecondBuddy(QLabel* label, QWidget* second, const QString& name);

}  // namespace rpl::app
