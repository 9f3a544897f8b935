// A search page: its labels, fields and buttons laid out from one row of the search page table
// (search_pages.cpp), and the row's run, which reads the fields and hands the search to the host.
//
// Adding a search page is adding a row: a SearchPageSpec with the page's object name and tab
// caption, its controls in stacking order (labels, line edits, check boxes, date and time
// fields, option groups, buttons), the Tab order, the field focused when the page shows, and
// the run that turns the fields into a search. Put the row into SearchPageSpecs() and create
// the page from it in TForm1::BuildPages. A run that needs more of the window than
// SearchPageHost::Search adds a call of its own to that host; a button with an action of its
// own runs that instead of the page's run.
#pragma once

#include <QtCore/QDate>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/controls.h"
#include "app/pages/page.h"
#include "app/pages/search_page_host.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace rpl::app {

class SearchPage;
using PageAction = void (*)(SearchPage& page);

enum class ControlKind { kLabel, kEdit, kButton, kCheck, kDate, kTime, kChoice };

struct ControlSpec {
    ControlKind kind;
    const char* name;
    // A label takes only the top left corner: it is as wide as its text.
    QRect place;
    // The label's text, the button's or check box's caption, the option group's title.
    QString text{};
    QString tip{};
    const char* buddy = nullptr;  // a label's field, which its Alt letter reaches
    EditSettings edit{};          // a line edit's length, capitals and hint
    QStringList items{};          // an option group's items,
    int columns = 1;              // in so many columns,
    int index = 0;                // this one chosen at first
    bool hidden = false;
    bool enterRuns = true;        // Enter in a line edit runs the page's search
    PageAction action = nullptr;  // a button's own action instead of the page's run
    // A second field the label names, with no label of its own: the second letter the label's
    // text marks reaches it; secondName is what assistive tools call it.
    const char* secondBuddy = nullptr;
    QString secondName{};
};

struct SearchPageSpec {
    const char* name;  // the page's object name
    QString caption;   // its tab's
    std::vector<ControlSpec> controls;
    std::vector<const char*> tabOrder;
    const char* focus = nullptr;   // when the page shows
    PageAction run = nullptr;      // a click on a button without an action of its own, or Enter
    PageAction restore = nullptr;  // once the page is made: its fields as they were kept
};

// Every search page, in tab order.
const std::vector<SearchPageSpec>& SearchPageSpecs();
// The row of the page of that object name; a missing row is a programming error (throws).
const SearchPageSpec& SearchPageRow(std::string_view name);

class SearchPage : public PageOf<SearchPageHost> {
  public:
    SearchPage(SearchPageHost& host, const SearchPageSpec& spec);
    void Shown() override;

    const SearchPageSpec& spec() const { return spec_; }
    SearchPageHost& host() { return host_; }
    // The page's run, as a click on its search button starts it.
    void Run();

    // The controls of the row by name; a name the row does not hold throws.
    QWidget* Control(std::string_view name) const;
    QLabel* Label(std::string_view name) const;
    QLineEdit* Edit(std::string_view name) const;
    QPushButton* Button(std::string_view name) const;
    // The first button of the row: the one that runs the search.
    QPushButton* button() const { return button_; }

    std::string Text(std::string_view edit) const;
    void SetText(std::string_view edit, const std::string& text);
    void SetChecked(std::string_view check, bool checked);
    bool Checked(std::string_view check) const;
    QDate Date(std::string_view field) const;
    QTime Time(std::string_view field) const;
    int Choice(std::string_view group) const;

  private:
    QWidget* Make(const ControlSpec& control);
    template <class T>
    T* As(std::string_view name) const;

    const SearchPageSpec& spec_;
    std::map<std::string, QWidget*, std::less<>> controls_;
    QPushButton* button_ = nullptr;
};

}  // namespace rpl::app
