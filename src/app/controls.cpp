/*
 * Makes labels, buttons, edits and option groups at fixed pixel places, and adds key and focus
 * behaviour to widgets through event filters. OnEnterKey, OnFocus and TypeSlashesAsRead each hang
 * an EventHook on the widget they watch, and RemoveHooks takes such hooks off a whole tree before
 * it is torn down. The slash filter may swallow a key; the other two let every event pass on.
 */
#include "app/controls.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QValidator>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <memory>

#include "core/text/edit_text.h"

namespace rpl::app {
namespace {

// Capitals by the same rule as the CLI's (ASCII and Latin-1 letters), so that what is typed in
// the window and what is given on the command line search alike. The length stays, and so does
// the cursor.
class UpperCaseValidator : public QValidator {
  public:
    using QValidator::QValidator;
    // The edit takes the rewritten input back as its text. Acceptable is the only answer, so this
    // converts text and refuses none.
    State validate(QString& input, int&) const override {
        input = QString::fromStdString(
            rpl::EditText(input.toStdString(), static_cast<std::size_t>(input.size())));
        return Acceptable;
    }
};

// Runs a function on each event of target before target sees it; a true result stops the event
// there. The hook is a child of target and dies with it, so callers need not keep the pointer.
class EventHook : public QObject {
  public:
    EventHook(QObject* target, std::function<bool(QEvent*)> filter)
        : QObject(target), filter_(std::move(filter)) {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override { return filter_(event); }

  private:
    std::function<bool(QEvent*)> filter_;
};

// Leaving for another window and coming back both carry ActiveWindowFocusReason, so dropping it in
// both directions keeps enter and exit paired.
bool WithinWindow(const QFocusEvent* event) {
    return event->reason() != Qt::ActiveWindowFocusReason &&
           event->reason() != Qt::PopupFocusReason;
}

}  // namespace

QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, const QString& text) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->move(left, top);
    SetLabelText(label, text);
    return label;
}

void SetLabelText(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QRect& place,
                        const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(place);
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter in another
    // field could then press it.
    button->setAutoDefault(false);
    return button;
}

QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const QRect& place,
                        const QString& caption) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    box->setGeometry(place);
    return box;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QRect& place,
                    const EditSettings& settings) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(place);
    // The default maxChars of 0 gives an edit that takes no characters, so callers have to set a
    // length. Limit and validator come before setText below, so the initial text is cut and
    // capitalised like typed text.
    edit->setMaxLength(settings.maxChars);
    if (settings.upperCase) edit->setValidator(new UpperCaseValidator(edit));
    edit->setProperty("hint", settings.hint);
    if (settings.showHint) edit->setToolTip(settings.hint);
    edit->setText(settings.text);
    return edit;
}

RadioGroup::RadioGroup(QWidget* parent, const char* name, const QRect& place,
                       const QString& caption, int columns, const QStringList& items, int itemIndex)
    : QGroupBox(caption, parent), columns_(columns) {
    setObjectName(name);
    setGeometry(place);
    for (const QString& text : items) buttons_.push_back(new QRadioButton(text, this));
    setItemIndex(itemIndex);
    Arrange();
}

int RadioGroup::itemIndex() const {
    for (int i = 0; i < count(); ++i)
        if (buttons_[i]->isChecked()) return i;
    return -1;
}

void RadioGroup::setItemIndex(int index) {
    // An index out of range changes nothing: -1 given to the constructor leaves no item checked,
    // but a later -1 does not clear a choice.
    if (index >= 0 && index < count()) buttons_[index]->setChecked(true);
}

// Needs at least one column and one item, since columns_ and perColumn are both divisors. With 5
// items in 2 columns perColumn is (5 + 2 - 1) / 2 = 3: items 0 to 2 fill the first column, 3 and 4
// the second. Only the constructor calls this, so a later resize leaves the buttons where they
// are.
void RadioGroup::Arrange() {
    // Items fill the first column from the top, then the next; the rows share the height
    // below the caption.
    const int perColumn = (count() + columns_ - 1) / columns_;
    const int textHeight = fontMetrics().height();
    const int itemWidth = (width() - 10) / columns_;
    const int space = height() - textHeight - 5;
    const int itemHeight = space / perColumn;
    // Half of the pixels left over by the division go above the first row: a space of 50 for 3
    // rows gives rows of 16, 2 pixels over, and so 1 on top.
    const int top = textHeight + 1 + (space % perColumn) / 2;
    for (int i = 0; i < count(); ++i)
        buttons_[i]->setGeometry((i / perColumn) * itemWidth + 8,
                                 (i % perColumn) * itemHeight + top, itemWidth, itemHeight);
}

Disabled::Disabled(QWidget* control) : control_(control) { control_->setEnabled(false); }

// Clearing the pointer makes a second call do nothing, so after an early End the destructor cannot
// enable a control that has been disabled again since. The control must still exist when the first
// End runs.
void Disabled::End() {
    if (control_ != nullptr) control_->setEnabled(true);
    control_ = nullptr;
}

void TypeSlashesAsRead(QDateTimeEdit* edit) {
    auto typedIn = std::make_shared<int>(-1);  // the section the last digit went into
    new EventHook(edit, [edit, typedIn](QEvent* event) {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The filter runs before the edit handles the key, so for a digit this is the section the
        // digit goes into, not the one the edit moves to afterwards.
        const int section = int(edit->currentSection());
        if (key->text().size() == 1 && key->text()[0].isDigit()) {
            *typedIn = section;
            return false;
        }
        if (key->text() != QStringLiteral("/")) return false;
        // After "25" the last digit went into the day but the edit already stands on the month, so
        // the slash is swallowed. After a single "5" it still stands on the day, and the slash
        // goes through to make the move. The reset to -1 lets a second slash in a row pass as
        // well.
        const bool alreadyMoved = *typedIn != -1 && *typedIn != section;
        *typedIn = -1;
        return alreadyMoved;
    });
}

void OnEnterKey(QLineEdit* edit, std::function<void()> handler) {
    new EventHook(edit, [handler = std::move(handler)](QEvent* event) {
        if (event->type() == QEvent::KeyPress) {
            // A held key sends repeated KeyPress events, and the handler runs for each of them.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) handler();
        }
        return false;
    });
}

void OnFocus(QWidget* widget, std::function<void()> enter, std::function<void()> exit) {
    new EventHook(widget, [enter = std::move(enter), exit = std::move(exit)](QEvent* event) {
        // Either function may be empty, so a caller can watch one direction only.
        if (event->type() == QEvent::FocusIn && enter &&
            WithinWindow(static_cast<QFocusEvent*>(event)))
            enter();
        if (event->type() == QEvent::FocusOut && exit &&
            WithinWindow(static_cast<QFocusEvent*>(event)))
            exit();
        return false;
    });
}

// The list is complete before the first delete, and hooks have no children here, so deleting one
// leaves the other pointers valid. The search covers the root's own hooks too, as they are its
// children.
void RemoveHooks(QWidget* root) {
    // EventHook has no meta-object of its own, so it is told from other objects by its type.
    for (QObject* child : root->findChildren<QObject*>())
        if (auto* hook = dynamic_cast<EventHook*>(child)) delete hook;
}

}  // namespace rpl::app
