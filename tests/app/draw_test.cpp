// The random draw page: the drawn flight in the grid, Label10, the airline code and its message.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <set>

#include "app/pages/draw_page.h"
#include "app/result_grid.h"
#include "app/support/window.h"
#include "core/queries/draw.h"
#include "core/queries/searches.h"
#include "support/read_only_folder.h"

namespace rpl::app::testing {
namespace {

// A flight with just its number set; the other fields keep their defaults.
Flight Voo(const std::string& voo) { return {.voo = voo}; }

class Draw : public ::testing::Test {
  protected:
    // The store has to exist before the program opens on it. Panel 2 gets a marker text, so that
    // an empty panel after a draw proves the draw cleared it rather than that it was empty from
    // the start.
    void Open(const std::vector<Flight>& flights) {
        program.CreateStore(flights);
        program.Open();
        form().PageControl1->setCurrentWidget(form().TabSheet7);
        form().SetPanel(2, "antes");
    }
    TForm1& form() { return program.form(); }
    QLineEdit& Edit10() { return Find<QLineEdit>(form(), "Edit10"); }
    QLabel& Label10() { return Find<QLabel>(form(), "Label10"); }
    QPushButton& Sorteio() { return Find<QPushButton>(form(), "BitBtn13"); }

    Program program;
};

TEST_F(Draw, TheOnlyFlightIsDrawnAndShownInTheSearchLayout) {
    Open({Voo("GLO1757")});
    // click() alone does not move the keyboard focus, so the test moves it as a real mouse click
    // would.
    Sorteio().setFocus();
    Sorteio().click();
    EXPECT_EQ(Column(form(), "voo"), QStringList{"GLO1757"});
    EXPECT_TRUE(form().SMDBGrid1->isVisible());
    EXPECT_EQ(Label10().text(), ".");
    EXPECT_EQ(form().panelText(2), "") << "the draw shows no count";
    EXPECT_TRUE(Sorteio().isEnabled());
    // The grid's titles must follow FlightLayout() column by column, in the same order.
    const auto layout = rpl::FlightLayout();
    for (std::size_t i = 0; i < layout.size(); ++i)
        EXPECT_EQ(Titles(form())[int(i)], layout[i].field);
    EXPECT_TRUE(program.dialogs.messages.isEmpty());
}

TEST_F(Draw, AFolderThatCannotBeWrittenKeepsTheFlightAndSaysSoInTheStatusBar) {
    // The fixture's Open is not used here, because the folder has to be frozen between creating
    // the store and opening the program.
    program.CreateStore({Voo("GLO1757")});
    // Moves what the write-ahead log holds into the store file and empties the log while the
    // folder can still be written.
    program.OpenStore().ExecuteScript("PRAGMA wal_checkpoint(TRUNCATE)");
    const rpl::testing::ReadOnlyFolder frozen(program.dir());
    if (!frozen.ok()) GTEST_SKIP() << "no way to stop writes to a folder here";
    program.Open();
    form().PageControl1->setCurrentWidget(form().TabSheet7);
    Sorteio().click();
    EXPECT_EQ(Column(form(), "voo"), QStringList{"GLO1757"});
    // Just the beginning is compared, as the rest of the text is left open. The failure belongs in
    // the status bar: the flight stays in the grid and no error box appears.
    EXPECT_TRUE(
        form().panelText(2).startsWith("O último destino não foi guardado em rpl_zavok.ini"))
        << form().panelText(2).toStdString();
    EXPECT_TRUE(program.dialogs.errors.isEmpty())
        << program.dialogs.errors.join("; ").toStdString();
    EXPECT_TRUE(Sorteio().isEnabled());
}

TEST_F(Draw, AnAirlineTypedInLowerCaseIsUsedInCapitals) {
    // One flight of the four is GLO, so the random draw has a single possible result.
    Open({Voo("TAM3001"), Voo("GLO1001"), Voo("TAM3002"), Voo("AZU4001")});
    Type(Edit10(), "glo");
    // The text is already in capitals before the draw, so the change comes with the typing and not
    // with the button.
    EXPECT_EQ(Edit10().text(), "GLO");
    EXPECT_EQ(Label10().text(), rpl::kDrawFilterNote) << "entering Edit10";
    Sorteio().click();
    EXPECT_EQ(Column(form(), "voo"), QStringList{"GLO1001"});
    EXPECT_EQ(Label10().text(), rpl::kDrawFilterNote);
    EXPECT_TRUE(program.dialogs.messages.isEmpty());
}

TEST_F(Draw, AnUnknownAirlineGivesItsMessageFocusInEdit10AndAFlightOfAny) {
    Open({Voo("TAM3001"), Voo("GLO1001")});
    Type(Edit10(), "XYZ");
    // Takes the focus off Edit10 first; otherwise the focus check after the click would pass
    // without the draw having moved it back.
    Sorteio().setFocus();
    EXPECT_EQ(Label10().text(), "") << "leaving Edit10";
    Sorteio().click();
    EXPECT_EQ(program.dialogs.messages, QStringList{rpl::kUnknownAirlineText});
    EXPECT_EQ(QApplication::focusWidget(), &Edit10());
    // The note cleared on leaving the edit is back, as the focus has returned to it.
    EXPECT_EQ(Label10().text(), rpl::kDrawFilterNote);
    // Either flight may come out, since the unknown code is dropped as a filter; hence the count
    // is checked and not the number.
    EXPECT_EQ(form().ADOQuery1().rowCount(), 1u);
    EXPECT_TRUE(form().SMDBGrid1->isVisible());
}

TEST_F(Draw, AnEmptyStoreShowsTheGridWithoutRows) {
    // Nothing to draw is not an error: the grid appears with no rows and the button can be used
    // again.
    Open({});
    Sorteio().click();
    EXPECT_TRUE(form().SMDBGrid1->isVisible());
    EXPECT_EQ(form().ADOQuery1().rowCount(), 0u);
    EXPECT_TRUE(Sorteio().isEnabled());
    EXPECT_TRUE(program.dialogs.errors.isEmpty());
}

Flight Leg(const std::string& voo, const std::string& dep, const std::string& dest) {
    return {.voo = voo, .dep = dep, .dest = dest};
}

// The three GLO flights form a ring, SBGR to SBRJ to SBCT to SBGR, with one flight leaving SBRJ
// and one leaving SBCT, so each next leg has one possible answer. TAM3001 also leaves SBGR, which
// makes the destination filter matter in the first draw.
TEST_F(Draw, PilotFiltersAndTheNextLegFromTheLastDestination) {
    Open({Leg("GLO1001", "SBGR", "SBRJ"), Leg("GLO1002", "SBRJ", "SBCT"),
          Leg("GLO1003", "SBCT", "SBGR"), Leg("TAM3001", "SBGR", "SBCT")});
    auto& from = Find<QLineEdit>(form(), "EditFrom");
    auto& to = Find<QLineEdit>(form(), "EditTo");
    auto& next = Find<QPushButton>(form(), "NextLeg");
    auto& filters = Find<QToolButton>(form(), "FiltersButton");

    // Without an earlier draw there is no destination to continue from, so the button answers with
    // a message.
    next.click();
    EXPECT_EQ(program.dialogs.messages, QStringList{"Nenhum voo sorteado ainda"});
    program.dialogs.messages.clear();

    // Typed in lower case on purpose: the draw below must still find flights from SBGR.
    from.setText("sbgr");
    to.setText("SBRJ");
    EXPECT_EQ(Shown(filters.text()), "Filtros (2)") << "the button says filters are set";
    Sorteio().click();
    EXPECT_EQ(Column(form(), "voo"), QStringList{"GLO1001"});

    // The chain: each leg leaves where the last one arrived.
    to.clear();
    // EditTo had to be emptied first, as no flight goes from SBRJ to SBRJ. The test leaves
    // EditFrom alone after typing sbgr, yet GLO1002 leaves SBRJ: the last arrival decides. It
    // arrives at SBCT, from where GLO1003 is the one flight.
    for (const char* voo : {"GLO1002", "GLO1003"}) {
        next.click();
        EXPECT_EQ(Column(form(), "voo"), QStringList{voo});
    }
    EXPECT_TRUE(program.dialogs.messages.isEmpty())
        << program.dialogs.messages.join("|").toStdString();

    // No flight in the store arrives at SBEG.
    to.setText("SBEG");
    Sorteio().click();
    EXPECT_EQ(program.dialogs.messages, QStringList{rpl::kNoFlightMatchesText});
    // Unlike an unknown airline code, which falls back to a flight of any airline, filters that
    // nothing meets leave the grid empty.
    EXPECT_EQ(form().ADOQuery1().rowCount(), 0u) << "none meets them: nothing drawn among all";
    EXPECT_TRUE(Sorteio().isEnabled());
}

// Alt+F opens the "Filtros…" pop-up, and there each field is reached by the Alt letter of its
// label, no letter twice.
TEST_F(Draw, EachFilterOfThePopUpIsReachedByAnAltLetter) {
    Open({Voo("GLO1757")});
    auto& panel = Find<QFrame>(form(), "FiltersPanel");
    form().PageControl1->setCurrentWidget(form().TabSheet7);
    Find<QLineEdit>(form(), "Edit10").setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    // The pop-up may appear a little after the key, so this keeps running the event loop until it
    // is visible or the wait times out.
    QTRY_VERIFY(panel.isVisible());
    std::set<int> letters;
    for (const char* name : {"EditTo", "EditType", "EditMaxEet", "EditFrom"}) {
        SCOPED_TRACE(name);
        auto& edit = Find<QLineEdit>(form(), name);
        // The label is found through its buddy, the widget Qt focuses when the label's Alt letter
        // is pressed. A field without such a label stops the test here.
        QLabel* label = nullptr;
        for (auto* l : panel.findChildren<QLabel*>())
            if (l->buddy() == &edit) label = l;
        ASSERT_NE(label, nullptr);
        // Qt reads the letter after the & in the label, so "&Tipo" would give Alt+T. Without a &
        // the sequence is empty, and letter[0] below would have nothing to read.
        const QKeySequence letter = QKeySequence::mnemonic(label->text());
        ASSERT_FALSE(letter.isEmpty()) << label->text().toStdString();
        // insert reports false in second when the set already holds the letter.
        EXPECT_TRUE(letters.insert(letter[0].key()).second) << "a letter twice";
        // The key goes to whichever field the previous round reached, so the letters are shown to
        // work from inside the pop-up.
        QTest::keyClick(QApplication::focusWidget(), letter[0].key(), Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), &edit);
    }
}

}  // namespace
}  // namespace rpl::app::testing
