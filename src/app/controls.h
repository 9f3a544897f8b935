// The window's building blocks, made the way every page needs them: edits with a length limit,
// forced capitals and the key and focus events the handlers hang on; option groups; labels and
// buttons placed in pixels of their parent.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <functional>
#include <string>

class QRadioButton;

namespace rpl::app {

enum class Case { AsTyped, Upper };

class Edit : public QLineEdit {
    Q_OBJECT
  public:
    Edit(QWidget* parent, const char* name, QRect place, int limit, Case letterCase);

    // The text as UTF-8, as core takes it.
    std::string Text() const { return text().toStdString(); }

    // Shows a text as given even when it is longer than the limit (a value read back from the
    // settings file); typing then never makes it longer than it is.
    void SetTextUnchanged(const QString& text);

    // The hint: shown as a tool tip, or only kept (property "hint") when hints are off.
    void SetHint(const QString& hint, bool shown);

    // Enter or keypad Enter, whatever Shift, Ctrl and Alt say; the key goes on afterwards.
    std::function<void()> onReturn;
    // The focus entering and leaving the edit inside the window (not the window's activation).
    std::function<void()> onFocusIn;
    std::function<void()> onFocusOut;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    int limit_;
};

// A framed group of option buttons laid out in columns, filled column by column.
class RadioGroup : public QGroupBox {
    Q_OBJECT
  public:
    RadioGroup(QWidget* parent, const char* name, QRect place, const QString& caption,
               const QStringList& items, int columns, int itemIndex);
    int ItemIndex() const { return group_.checkedId(); }
    void SetItemIndex(int index);
    QRadioButton* Item(int index) const;

  private:
    QButtonGroup group_;
};

// A label at (left, top), as wide as the page from there, so a longer text set later is not
// cut: a text wider than that is drawn in a narrower face. It lets clicks through to whatever
// lies under it.
QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, const QString& text);
QPushButton* MakeButton(QWidget* parent, const char* name, QRect place, const QString& text);
QGroupBox* MakeGroupBox(QWidget* parent, const char* name, QRect place, const QString& caption);

// The width of a page at the window's size as it opens.
inline constexpr int kPageWidth = 618;

}  // namespace rpl::app
