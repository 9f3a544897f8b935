// The window's building blocks: controls put at the pixel places of the window's tables, the
// entry edits (length limit, forced capitals, hints), the option groups, and the hooks that turn
// key and focus events into handler calls.
#pragma once

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QGroupBox>
#include <functional>
#include <vector>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace rpl::app {

// A label at (left, top), as wide as its text.
QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, const QString& text);
// Changes a label's text; the label takes the width of the new text.
void SetLabelText(QLabel* label, const QString& text);

QPushButton* MakeButton(QWidget* parent, const char* name, const QRect& place,
                        const QString& caption);
QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const QRect& place,
                        const QString& caption);

struct EditSettings {
    int maxChars = 0;
    bool upperCase = true;
    QString hint{};        // kept in the property "hint"
    bool showHint = true;  // shown as the tool tip
    QString text{};
};
// A one-line edit: at most maxChars characters typed or pasted; with upperCase every letter
// typed, pasted or set becomes a capital, the cursor staying where it was.
QLineEdit* MakeEdit(QWidget* parent, const char* name, const QRect& place,
                    const EditSettings& settings);

// An option group: a frame with a caption and its items in columns, filled column by column.
class RadioGroup : public QGroupBox {
  public:
    RadioGroup(QWidget* parent, const char* name, const QRect& place, const QString& caption,
               int columns, const QStringList& items, int itemIndex);
    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton* item(int index) const { return buttons_.at(index); }
    int count() const { return static_cast<int>(buttons_.size()); }

  private:
    void Arrange();
    int columns_;
    std::vector<QRadioButton*> buttons_;
};

// Keeps a control disabled while a handler works; it comes back however the handler ends, or
// earlier with End().
class Disabled {
  public:
    explicit Disabled(QWidget* control);
    Disabled(const Disabled&) = delete;
    Disabled& operator=(const Disabled&) = delete;
    ~Disabled() { End(); }
    void End();

  private:
    QWidget* control_;
};

// A date typed as the user reads it: a slash after a section that the edit has already left
// (two digits of the day move on to the month by themselves) is taken as that move, not as a
// second one, so "25/06/2026" and "25062026" give the same date.
void TypeSlashesAsRead(QDateTimeEdit* edit);

// Runs handler when Enter (main or keypad, whatever Shift, Ctrl and Alt do) goes down in the
// edit; the key then goes on to the edit as usual.
void OnEnterKey(QLineEdit* edit, std::function<void()> handler);

// Runs enter or exit when the focus moves into or out of the widget within the window.
// Switching to another window or opening a menu is no focus change of the controls.
void OnFocus(QWidget* widget, std::function<void()> enter, std::function<void()> exit);

}  // namespace rpl::app

namespace rpl::app {
// Removes the key and focus hooks of the widget and of everything in it, so that taking the
// window down runs no handler.
void RemoveHooks(QWidget* root);
}  // namespace rpl::app
