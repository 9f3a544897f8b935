/*
 * Turns one row of the search page table into live widgets and gives the row's plain functions
 * typed access to them by name. The constructor makes the controls, then links labels and Tab
 * order, then lets the row restore its kept values. From then on a click or Enter goes through the
 * host's OnClick or OnEnter to Run, or to a button's own action. Those functions read the fields
 * back through Text, Checked, Choice and the like, which all look names up in controls_. A name or
 * type that does not fit the row throws std::logic_error.
 */
#include "app/pages/search_page.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>
#include <stdexcept>

#include "app/controls.h"
#include "app/keyboard.h"

namespace rpl::app {

// The result refers into the static table, so a page can keep it as spec_ for its whole life.
const SearchPageSpec& SearchPageRow(std::string_view name) {
    for (const SearchPageSpec& spec : SearchPageSpecs())
        if (name == spec.name) return spec;
    throw std::logic_error("no search page " + std::string(name));
}

// spec is held by reference, not copied: a temporary passed here would leave spec_ dangling.
SearchPage::SearchPage(SearchPageHost& host, const SearchPageSpec& spec)
    : PageOf(host, spec.name), spec_(spec) {
    for (const ControlSpec& control : spec.controls) {
        QWidget* made = Make(control);
        if (control.hidden) made->hide();
        // emplace keeps the first entry of a name, so a duplicate in the row would be made but
        // could not be reached by name.
        controls_.emplace(control.name, made);
    }
    // A second pass, because a label may name a field that stands later in the row, as Label7 does
    // with Edit1.
    for (const ControlSpec& control : spec.controls) {
        if (control.buddy != nullptr) Label(control.name)->setBuddy(Control(control.buddy));
        if (control.secondBuddy != nullptr)
            GiveSecondBuddy(Label(control.name), Control(control.secondBuddy), control.secondName);
    }
    // Links neighbours pairwise: three names give two calls, first to second, then second to
    // third. An empty or single-name list makes none.
    for (std::size_t i = 1; i < spec.tabOrder.size(); ++i)
        setTabOrder(Control(spec.tabOrder[i - 1]), Control(spec.tabOrder[i]));
    // Comes last because a restore function looks its controls up by name.
    if (spec.restore != nullptr) spec.restore(*this);
}

QWidget* SearchPage::Make(const ControlSpec& control) {
    switch (control.kind) {
        case ControlKind::kLabel:
            return MakeLabel(this, control.name, control.place.left(), control.place.top(),
                             control.text);
        case ControlKind::kEdit: {
            QLineEdit* edit = MakeEdit(this, control.name, control.place, control.edit);
            if (control.enterRuns) host_.OnEnter(edit, [this] { Run(); });
            return edit;
        }
        case ControlKind::kButton: {
            QPushButton* button = MakeButton(this, control.name, control.place, control.text);
            if (!control.tip.isEmpty()) button->setToolTip(control.tip);
            // The action pointer is copied into the handler; the page itself is reached through
            // this when the click comes.
            if (control.action != nullptr)
                host_.OnClick(button, [this, action = control.action] { action(*this); });
            else
                host_.OnClick(button, [this] { Run(); });
            // Only the first button without an action is kept. On the planning page that is
            // ButtonPlanejar, never ButtonJornada, and it is the one the runs hand to the host to
            // disable.
            if (button_ == nullptr && control.action == nullptr) button_ = button;
            return button;
        }
        case ControlKind::kCheck: {
            auto* box = new QCheckBox(control.text, this);
            box->setObjectName(control.name);
            box->setGeometry(control.place);
            box->setToolTip(control.tip);
            return box;
        }
        case ControlKind::kDate: {
            auto* date = new QDateEdit(QDate::currentDate(), this);
            date->setObjectName(control.name);
            date->setGeometry(control.place);
            date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            date->setCalendarPopup(true);
            date->setToolTip(control.tip);
            return date;
        }
        case ControlKind::kTime: {
            auto* time = new QTimeEdit(QTime(0, 0), this);
            time->setObjectName(control.name);
            time->setGeometry(control.place);
            time->setDisplayFormat(QStringLiteral("HH:mm"));
            time->setToolTip(control.tip);
            return time;
        }
        case ControlKind::kChoice:
            return new RadioGroup(this, control.name, control.place, control.text, control.columns,
                                  control.items, control.index);
    }
    // Each enumerator returns above, so only a value outside the enum gets here.
    throw std::logic_error("unknown control kind");
}

void SearchPage::Shown() {
    if (spec_.focus != nullptr) Control(spec_.focus)->setFocus();
}

void SearchPage::Run() {
    if (spec_.run != nullptr) spec_.run(*this);
}

// The map's std::less<> compares a string_view with the keys directly, so a lookup builds no
// std::string.
QWidget* SearchPage::Control(std::string_view name) const {
    const auto found = controls_.find(name);
    if (found == controls_.end())
        throw std::logic_error("no control " + std::string(name) + " on " + spec_.name);
    return found->second;
}

// Tells a wrong kind from a missing name: Control throws for the latter, the null from
// qobject_cast for the former.
template <class T>
T* SearchPage::As(std::string_view name) const {
    T* control = qobject_cast<T*>(Control(name));
    if (control == nullptr)
        throw std::logic_error("control " + std::string(name) + " is of another kind");
    return control;
}

QLabel* SearchPage::Label(std::string_view name) const { return As<QLabel>(name); }
QLineEdit* SearchPage::Edit(std::string_view name) const { return As<QLineEdit>(name); }
QPushButton* SearchPage::Button(std::string_view name) const { return As<QPushButton>(name); }

std::string SearchPage::Text(std::string_view edit) const {
    return Edit(edit)->text().toStdString();
}
bool SearchPage::Checked(std::string_view check) const { return As<QCheckBox>(check)->isChecked(); }
void SearchPage::SetText(std::string_view edit, const std::string& text) {
    Edit(edit)->setText(QString::fromStdString(text));
}
void SearchPage::SetChecked(std::string_view check, bool checked) {
    As<QCheckBox>(check)->setChecked(checked);
}
QDate SearchPage::Date(std::string_view field) const { return As<QDateEdit>(field)->date(); }
QTime SearchPage::Time(std::string_view field) const { return As<QTimeEdit>(field)->time(); }
int SearchPage::Choice(std::string_view group) const {
    // RadioGroup has no Q_OBJECT of its own: qobject_cast would see a QGroupBox.
    auto* radio = dynamic_cast<RadioGroup*>(Control(group));
    if (radio == nullptr) throw std::logic_error("control " + std::string(group) + " is no group");
    return radio->itemIndex();
}

}  // namespace rpl::app
