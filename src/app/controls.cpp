#include "app/controls.h"

#include <algorithm>

#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QRadioButton>
#include <QValidator>

#include "core/text/edit_text.h"

namespace rpl::app {
namespace {

// Capitals on every change, typed or pasted, with the same rule as the command-line tool.
// The rule keeps the length, so the cursor stays where it was.
class UpperCaseValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        const QString upper =
            QString::fromStdString(rpl::EditText(input.toStdString(), std::string::npos));
        if (upper.size() == input.size()) input = upper;
        pos = std::min<int>(pos, input.size());
        return Acceptable;
    }
};

// Fonts differ from machine to machine; a text that would run past the label's right end is
// condensed to fit rather than cut.
class FittingLabel : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent*) override {
        if (text().isEmpty()) return;
        QFont face = font();
        const int needed = fontMetrics().horizontalAdvance(text());
        if (needed > width()) face.setStretch(std::max(70, 100 * width() / needed));
        QPainter painter(this);
        painter.setFont(face);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::WindowText));
        painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, text());
    }
};

bool MovesInsideWindow(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

Edit::Edit(QWidget* parent, const char* name, QRect place, int limit, Case letterCase)
    : QLineEdit(parent), limit_(limit) {
    setObjectName(QString::fromLatin1(name));
    setGeometry(place);
    setMaxLength(limit);
    if (letterCase == Case::Upper) setValidator(new UpperCaseValidator(this));
    // Back to the edit's own limit once the user's changes bring the text within it.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& now) {
        if (maxLength() > limit_ && now.size() <= limit_) setMaxLength(limit_);
    });
}

void Edit::SetTextUnchanged(const QString& text) {
    setMaxLength(std::max<int>(limit_, text.size()));
    setText(text);
}

void Edit::SetHint(const QString& hint, bool shown) {
    setProperty("hint", hint);
    setToolTip(shown ? hint : QString());
}

void Edit::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onReturn) onReturn();
    QLineEdit::keyPressEvent(event);
}

void Edit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (onFocusIn && MovesInsideWindow(event->reason())) onFocusIn();
}

void Edit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (onFocusOut && MovesInsideWindow(event->reason())) onFocusOut();
}

RadioGroup::RadioGroup(QWidget* parent, const char* name, QRect place, const QString& caption,
                       const QStringList& items, int columns, int itemIndex)
    : QGroupBox(caption, parent) {
    setObjectName(QString::fromLatin1(name));
    setGeometry(place);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(3, caption.isEmpty() ? 3 : 0, 1, 1);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    const int rows = (items.size() + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new QRadioButton(items[i], this);
        // Four columns in 185 pixels: the text sits close to its circle.
        item->setStyleSheet(QStringLiteral("QRadioButton { spacing: 2px; }"));
        group_.addButton(item, i);
        grid->addWidget(item, i % rows, i / rows);
    }
    SetItemIndex(itemIndex);
}

void RadioGroup::SetItemIndex(int index) {
    if (auto* item = group_.button(index)) item->setChecked(true);
}

QRadioButton* RadioGroup::Item(int index) const {
    return static_cast<QRadioButton*>(group_.button(index));
}

QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, const QString& text) {
    auto* label = new FittingLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setGeometry(left, top, kPageWidth - left,
                       std::max(label->sizeHint().height(), label->fontMetrics().height()));
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, QRect place, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    button->setAutoDefault(false);
    return button;
}

QGroupBox* MakeGroupBox(QWidget* parent, const char* name, QRect place, const QString& caption) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    return box;
}

}  // namespace rpl::app
