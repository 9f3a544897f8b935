// The keyboard alone: an Alt letter for each field and button of a page, none twice on a page,
// each doing what a click on it or in its field does.
#include <gtest/gtest.h>

#include <QtGui/QAccessible>
#include <QtGui/QKeySequence>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <algorithm>
#include <map>
#include <set>

#include "app/result_grid.h"
#include "app/support/window.h"

namespace rpl::app::testing {
namespace {

// Checks the Alt letters in three ways: by reading the captions, by pressing the letters from the
// tab row and seeing where the focus lands, and by a table of controls with the result expected of
// each. AltOf turns a caption into a key combination and Press sends it to whatever widget has the
// focus, so a test must first set the page and, where it matters, the focus. Letters are compared
// within one page at a time, since a letter may serve again on another page.
class Keys : public ::testing::Test {
  protected:
    void SetUp() override {
        program.CreateStore({{.voo = "GLO1757", .dep = "SBGR", .dest = "SBRJ"}});
        program.Open();
        // Gives the search behind BitBtn4 a flight that exists in the store, so that pressing its
        // letter has a result to show.
        Find<QLineEdit>(form(), "Edit1").setText("GLO1757");
    }
    TForm1& form() { return program.form(); }
    // The Alt letter of a caption, as the user presses it.
    static QKeyCombination AltOf(const QString& caption) {
        // A caption such as "&Voo" gives Alt+V. One without a marked letter gives an empty
        // sequence, which has no element 0 to read; the default combination returned instead has
        // the key Qt::Key_unknown, and the tests look for that.
        const QKeySequence letter = QKeySequence::mnemonic(caption);
        return letter.isEmpty() ? QKeyCombination() : letter[0];
    }
    void Press(QKeyCombination keys) {
        QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers());
    }
    Program program;
};

TEST_F(Keys, EveryShownControlOfEveryPageHasAnAltLetterOfItsOwn) {
    QTabWidget* pages = form().PageControl1;
    for (int i = 0; i < pages->count(); ++i) {
        if (!pages->isTabVisible(i)) continue;
        QWidget* page = pages->widget(i);
        SCOPED_TRACE(page->objectName().toStdString());
        // Made anew for each page. It maps a letter to the first control that claimed it.
        std::map<int, QString> taken;
        const auto mark = [&](const QString& caption, const QString& name) {
            const QKeyCombination keys = AltOf(caption);
            EXPECT_NE(keys.key(), Qt::Key_unknown) << name.toStdString() << " has no letter";
            if (keys.key() == Qt::Key_unknown) return;
            EXPECT_EQ(keys.keyboardModifiers(), Qt::AltModifier);
            // emplace leaves an existing entry alone, so on a clash the message can name both the
            // newcomer and the earlier holder.
            const auto [at, fresh] = taken.emplace(keys.toCombined(), name);
            EXPECT_TRUE(fresh) << name.toStdString() << " and " << at->second.toStdString();
        };
        for (QWidget* w : page->findChildren<QWidget*>()) {
            // isVisibleTo asks whether the widget would show if the page did, so pages behind the
            // current one are checked without being opened. isVisible would be false for all their
            // controls.
            if (!w->isVisibleTo(page)) continue;
            // Buttons, check boxes among them, must have a letter. A group box counts only with a
            // title, and a label only with a buddy, the field its letter leads to; other labels
            // are plain text.
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                mark(button->text(), w->objectName());
            else if (auto* box = qobject_cast<QGroupBox*>(w); box && !box->title().isEmpty())
                mark(box->title(), w->objectName());
            else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
                mark(label->text(), w->objectName());
        }
    }
}

// Every field a page shows takes the focus from an Alt letter, also those with no label of their
// own, and is named for assistive tools; every letter a label underlines leads somewhere. Each
// letter that is no button's is pressed from the tab row, twice: a letter taken twice would
// alternate between its fields.
TEST_F(Keys, EveryShownFieldOfEveryPageIsReachedByAnAltLetter) {
    QTabWidget* pages = form().PageControl1;
    for (int i = 0; i < pages->count(); ++i) {
        if (!pages->isTabVisible(i)) continue;
        // Here the page must really be the current one, because Qt does not fire the shortcuts of
        // hidden widgets.
        pages->setCurrentIndex(i);
        QWidget* page = pages->widget(i);
        SCOPED_TRACE(page->objectName().toStdString());
        std::set<int> buttons;
        // A button without a letter adds Qt::Key_unknown, which does no harm: the loop below asks
        // only about A to Z.
        for (auto* button : page->findChildren<QAbstractButton*>())
            if (button->isVisibleTo(page)) buttons.insert(AltOf(button->text()).key());
        std::map<QChar, QWidget*> landedBy;
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const auto key = Qt::Key(Qt::Key_A + (letter - 'A'));
            if (buttons.contains(key)) continue;  // it would press the button
            QWidget* landed[2] = {};
            for (QWidget*& at : landed) {
                // A known starting point before each press: focus that is still on the tab row
                // afterwards means the letter leads nowhere on this page.
                pages->tabBar()->setFocus();
                Press(Qt::ALT | key);
                at = QApplication::focusWidget();
            }
            if (landed[0] == pages->tabBar()) continue;
            EXPECT_EQ(landed[0], landed[1]) << "Alt+" << letter << " reaches two fields";
            landedBy.emplace(QChar(letter), landed[0]);
        }
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(page)) continue;
            const std::string name = w->objectName().toStdString();
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w)) {
                // A disabled field cannot take the focus, so it is excused from having a letter
                // but not from having a name.
                const bool reached = std::ranges::any_of(
                    landedBy, [w](const auto& letter) { return letter.second == w; });
                EXPECT_TRUE(reached || !w->isEnabled()) << name << " has no letter";
                // Qt takes the name from the widget's accessible name or, failing that, from the
                // label whose buddy it is.
                QAccessibleInterface* told = QAccessible::queryAccessibleInterface(w);
                EXPECT_FALSE(told == nullptr || told->text(QAccessible::Name).isEmpty())
                    << name << " has no name for assistive tools";
            }
            auto* label = qobject_cast<QLabel*>(w);
            // In rich text an ampersand may begin an entity such as "&nbsp;" and marks no letter.
            if (label == nullptr || label->textFormat() == Qt::RichText) continue;
            const QString text = label->text();
            // Stepping by two passes over the ampersand and the character after it. In "A && &B"
            // the pair at 2 is skipped as a literal ampersand, and the search goes on from 4 to
            // find the B. A lone ampersand at the end has no letter and stops the loop.
            for (int at = text.indexOf('&'); at >= 0 && at + 1 < text.size();
                 at = text.indexOf('&', at + 2)) {
                if (text[at + 1] == '&') continue;
                // landedBy has capital letters as keys, and only those that moved the focus to a
                // field. A label sharing its letter with a button therefore fails here too.
                EXPECT_TRUE(landedBy.contains(text[at + 1].toUpper()))
                    << name << " underlines " << text[at + 1].toLatin1() << " for nothing";
            }
        }
    }
}

TEST_F(Keys, AnAltLetterReachesItsFieldOrPressesItsButton) {
    struct Case {
        int page;
        const char* marked;   // the control whose caption carries the letter
        const char* focused;  // where the focus goes, or nullptr
        // Set for the controls that act instead of moving the focus. Field cases leave it empty,
        // and the empty function is tested before it is called.
        std::function<bool()> done = nullptr;
    } cases[] = {
        {0, "Label7", "Edit1"},
        {1, "Label8", "Edit2"},
        {2, "Label9", "Edit4"},
        {2, "GroupBox1", "Edit9"},
        {2, "GroupBox2", "Edit8"},
        {3, "Label6", "Edit6"},
        {4, "Label11", "Edit7"},
        {4, "WholeRoute", nullptr,
         [&] { return Find<QCheckBox>(form(), "WholeRoute").isChecked(); }},
        {5, "Label2", "Edit5"},
        {6, "GroupBox3", "Edit10"},
        {0, "BitBtn4", nullptr, [&] { return form().SMDBGrid1->isVisible(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marked);
        form().PageControl1->setCurrentIndex(c.page);
        QWidget& marked = Find<QWidget>(form(), c.marked);
        QString caption;
        // QWidget has no common caption, and a widget is at most one of these three classes. Any
        // other would leave the caption empty and stop at the assertion below.
        if (auto* button = qobject_cast<QAbstractButton*>(&marked)) caption = button->text();
        if (auto* box = qobject_cast<QGroupBox*>(&marked)) caption = box->title();
        if (auto* label = qobject_cast<QLabel*>(&marked)) caption = label->text();
        ASSERT_NE(AltOf(caption).key(), Qt::Key_unknown);
        Press(AltOf(caption));
        QCoreApplication::processEvents();
        QTest::qWait(200);  // a button's press is animated
        if (c.focused != nullptr) {
            EXPECT_EQ(QApplication::focusWidget(), &Find<QWidget>(form(), c.focused));
        }
        if (c.done) {
            EXPECT_TRUE(c.done());
        }
    }
}

}  // namespace
}  // namespace rpl::app::testing
