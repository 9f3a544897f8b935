// Keys that reach every page: Ctrl+Tab and Ctrl+Shift+Tab change the page from anywhere in the
// window (the grid too), and Alt with an underlined letter reaches each field and button.
#pragma once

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

}  // namespace rpl::app
