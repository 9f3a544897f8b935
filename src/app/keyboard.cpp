#include "app/keyboard.h"

#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>
#include <functional>
#include <set>
#include <vector>

namespace rpl::app {
namespace {

void Step(QTabWidget* pages, int by) {
    const int count = pages->count();
    for (int i = 1; i < count; ++i) {
        const int next = ((pages->currentIndex() + by * i) % count + count) % count;
        if (pages->isTabVisible(next) && pages->isTabEnabled(next)) {
            pages->setCurrentIndex(next);
            return;
        }
    }
}

// A text's own text and the way to set it, for each kind that shows a mnemonic.
struct Marked {
    QString text;
    std::function<void(const QString&)> set;
};

std::vector<Marked> Targets(QWidget* page) {
    std::vector<Marked> found;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // Hidden controls and those of the page's pop-ups take no letter of the page.
        if (!w->isVisibleTo(page)) continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            found.push_back({button->text(), [button](const QString& t) { button->setText(t); }});
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            found.push_back({box->title(), [box](const QString& t) { box->setTitle(t); }});
        else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            found.push_back({label->text(), [label](const QString& t) { label->setText(t); }});
    }
    return found;
}

// The letters a text marks, in their order ("&&" is a plain ampersand).
std::vector<QChar> MarkedLetters(const QString& text) {
    std::vector<QChar> letters;
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] != QLatin1Char('&')) letters.push_back(text[i + 1].toUpper());
        ++i;
    }
    return letters;
}

// Where a free letter stands: the first letter of a word first, then any letter.
int FreeLetter(const QString& text, const std::set<QChar>& used) {
    const auto free = [&](int i) {
        const QChar c = text[i];
        return c.unicode() < 0x80 && c.isLetter() && !used.contains(c.toUpper());
    };
    for (int i = 0; i < text.size(); ++i)
        if ((i == 0 || !text[i - 1].isLetterOrNumber()) && free(i)) return i;
    for (int i = 0; i < text.size(); ++i)
        if (free(i)) return i;
    return -1;
}

}  // namespace

void AddPageKeys(QWidget* window, QTabWidget* pages) {
    const auto add = [&](QKeyCombination keys, int by) {
        auto* shortcut = new QShortcut(QKeySequence(keys), window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, pages, [pages, by] { Step(pages, by); });
    };
    add(Qt::CTRL | Qt::Key_Tab, 1);
    add(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1);
    add(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1);
}

void GiveMnemonics(QWidget* page) {
    std::vector<Marked> targets = Targets(page);
    std::set<QChar> used;
    for (const Marked& t : targets)
        for (const QChar c : MarkedLetters(t.text)) used.insert(c);
    for (const Marked& t : targets) {
        if (t.text.isEmpty() || !MarkedLetters(t.text).empty()) continue;
        const int at = FreeLetter(t.text, used);
        if (at < 0) continue;
        used.insert(t.text[at].toUpper());
        QString text = t.text;
        t.set(text.insert(at, QLatin1Char('&')));
    }
}

void GiveSecondBuddy(QLabel* label, QWidget* second, const QString& name) {
    const std::vector<QChar> letters = MarkedLetters(label->text());
    if (letters.size() < 2) return;
    second->setAccessibleName(name);
    // The shortcut belongs to the field: it is off while the field's page is not shown.
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(letters[1].unicode())), second);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, second,
                     [second] { second->setFocus(Qt::ShortcutFocusReason); });
}

}  // namespace rpl::app
