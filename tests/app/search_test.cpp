// The four searches as the window runs them: refusals and focus, Enter in the edits, what the
// user may type (capitals, length, quotes and wildcards), the grid, labels and status panel.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPaintEvent>
#include <QtGui/QPdfWriter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <algorithm>
#include <functional>
#include <vector>

#include "app/controls.h"
#include "app/result_grid.h"
#include "app/support/window.h"
#include "core/queries/searches.h"
#include "core/store/columns.h"
#include "report/timetable_report.h"

namespace rpl::app::testing {
namespace {

// Sets only what the searches tell flights apart by; the other fields keep the defaults of Flight.
Flight MakeFlight(const std::string& voo, const std::string& dep, const std::string& dest,
                  const std::string& eobt = "10:00", const std::string& tipo = "B738/M") {
    return {.voo = voo, .dep = dep, .dest = dest, .eobt = eobt, .tipo = tipo};
}

// Six flights picked so that each search has something to find and something to leave out. Two
// share the number 1757 but differ in company, route, hour and type; three differ only in the
// character between "AB" and "C", for the wildcards; one has a quote in its number. The tests type
// into the edits by name, press a button or Enter, and read the grid and the third panel.
class Searches : public ::testing::Test {
  protected:
    void SetUp() override {
        program.CreateStore({MakeFlight("GLO1757", "SBGR", "SBRJ", "10:00"),
                             MakeFlight("TAM1757", "SBSP", "SBCT", "08:00", "A320/M"),
                             MakeFlight("AB%C", "SBCT", "SBSP", "09:00"),
                             MakeFlight("AB_C", "SBCT", "SBSP", "11:00"),
                             MakeFlight("ABXC", "SBCT", "SBSP", "12:00"),
                             MakeFlight("O'HA", "SBGR", "SBCT", "13:00")});
        program.Open();
    }
    TForm1& form() { return program.form(); }
    QLineEdit& Edit(const char* name) { return Find<QLineEdit>(form(), name); }
    QPushButton& Button(const char* name) { return Find<QPushButton>(form(), name); }
    void Show(int page) { form().PageControl1->setCurrentIndex(page); }
    // Sorted, for tests that ask which flights were found and not in what order. The order is by
    // character code: "%" before "X" before "_".
    QStringList Voos() {
        QStringList voos = Column(form(), "voo");
        voos.sort();
        return voos;
    }

    Program program;
};

TEST_F(Searches, EmptyInputIsRefusedWithItsMessageAndFocus) {
    struct Case {
        int page;
        const char* button;
        std::vector<std::pair<const char*, QString>> typed;
        QString message;
        const char* focus;
    };
    const QString number = "ERRO - Voce entrar deve com parte do voo. \nex: VRG  VSP  2160";
    const QString od = "ERRO - Voce deve com ICAO de origem e destino\nex: SBCT   SBSP";
    // With either of the two codes missing, the message is the same and the focus goes to Edit2,
    // even when Edit3 is the empty one.
    const Case cases[] = {
        {0, "BitBtn4", {}, number, "Edit1"},
        {1, "BitBtn5", {{"Edit3", "SBSP"}}, od, "Edit2"},
        {1, "BitBtn5", {{"Edit2", "SBCT"}}, od, "Edit2"},
        {3,
         "BitBtn3",
         {},
         "ERRO - Voce deve entrar com um tipo de aeronave. \nex: 733 B73 MD",
         "Edit6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Show(c.page);
        // Text left by an earlier case would turn the refusal into a search, so the edits of all
        // pages are emptied.
        for (QLineEdit* e : form().findChildren<QLineEdit*>()) e->clear();
        for (const auto& [name, text] : c.typed) Type(Edit(name), text);
        program.dialogs.messages.clear();
        // A mark that no search writes: still there afterwards, it shows that the refusal left the
        // panel alone.
        form().SetPanel(2, "antes");
        // The focus starts on the button, so finding it on the edit proves that the refusal moved
        // it.
        Button(c.button).setFocus();
        Button(c.button).click();
        EXPECT_EQ(program.dialogs.messages, QStringList{c.message});
        EXPECT_EQ(QApplication::focusWidget(), &Edit(c.focus));
        EXPECT_EQ(form().panelText(2), "antes");
        EXPECT_FALSE(form().SMDBGrid1->isVisible());
        EXPECT_TRUE(Button(c.button).isEnabled());
    }
    EXPECT_TRUE(program.dialogs.errors.isEmpty());
}

TEST_F(Searches, EnterInAnEntryEditRunsItsPagesSearchWhateverTheModifiers) {
    struct Case {
        int page;
        const char* edit;
        QString text;
        const char* other;  // the page's other edit, filled first
        QString otherText;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString panel;  // the third panel after the search
    };
    // The counts follow from the fixture: "1757" is part of two numbers, "AB" of three, and one
    // flight goes from SBGR to SBCT. MakeFlight sets no route, so NAXOP is matched through the
    // default one, which all six share.
    const Case cases[] = {
        {0, "Edit1", "1757", nullptr, "", Qt::Key_Return, Qt::NoModifier,
         "Número de vôos encontrados: 2"},
        {0, "Edit1", "GLO", nullptr, "", Qt::Key_Return, Qt::ShiftModifier,
         "Número de vôos encontrados: 1"},
        {0, "Edit1", "AB", nullptr, "", Qt::Key_Enter, Qt::KeypadModifier,
         "Número de vôos encontrados: 3"},
        {1, "Edit2", "SBGR", "Edit3", "SBCT", Qt::Key_Return, Qt::ControlModifier,
         "Número de vôos encontrados: 1"},
        {1, "Edit3", "SBCT", "Edit2", "SBSP", Qt::Key_Return, Qt::NoModifier,
         "Número de vôos encontrados: 1"},
        {3, "Edit6", "A320", nullptr, "", Qt::Key_Return, Qt::AltModifier,
         "Número de vôos encontrados: 1"},
        {4, "Edit7", "NAXOP", nullptr, "", Qt::Key_Return, Qt::NoModifier,
         "Número de vôos encontrados: 6"},
    };
    for (const Case& c : cases) {
        // The parentheses make the right side a std::string first; two plain character arrays
        // cannot be added.
        SCOPED_TRACE(c.edit + (" " + c.text.toStdString()));
        Show(c.page);
        QLineEdit& edit = Edit(c.edit);
        edit.clear();
        if (c.other != nullptr) Edit(c.other).setText(c.otherText);
        Type(edit, c.text);
        form().SetPanel(2, "antes");
        // The edit emits returnPressed only when the key reaches it, so a handler that swallowed
        // Enter would leave the count at 0.
        QSignalSpy passedOn(&edit, &QLineEdit::returnPressed);
        QTest::keyClick(&edit, c.key, c.modifiers);
        EXPECT_EQ(form().panelText(2), c.panel);
        EXPECT_EQ(passedOn.count(), 1) << "the key went on to the edit";
    }
    EXPECT_TRUE(program.dialogs.messages.isEmpty());
    EXPECT_TRUE(program.dialogs.errors.isEmpty());
}

// Enter in the second edit does not wait for the first one to be filled: it runs the search, which
// refuses and sends the focus back.
TEST_F(Searches, EnterInEdit3WithEmptyEdit2RunsTheRefusingSearch) {
    Show(1);
    Type(Edit("Edit3"), "SBSP");
    QTest::keyClick(&Edit("Edit3"), Qt::Key_Return);
    EXPECT_EQ(program.dialogs.messages,
              QStringList{"ERRO - Voce deve com ICAO de origem e destino\nex: SBCT   SBSP"});
    EXPECT_EQ(QApplication::focusWidget(), &Edit("Edit2"));
}

TEST_F(Searches, Edit5AndEdit10HaveNoEnterHandler) {
    Show(6);
    Type(Edit("Edit10"), "GLO");
    QTest::keyClick(&Edit("Edit10"), Qt::Key_Return);
    Show(5);
    Edit("Edit5").setText("3");
    QTest::keyClick(&Edit("Edit5"), Qt::Key_Return);
    // Neither a search nor a refusal took place: no grid, an empty panel and no message.
    EXPECT_FALSE(form().SMDBGrid1->isVisible());
    EXPECT_EQ(form().panelText(2), "");
    EXPECT_TRUE(program.dialogs.messages.isEmpty());
}

TEST_F(Searches, QuotesAndWildcardsTypedAreText) {
    struct Case {
        QString typed;
        QStringList found;
    };
    // The expected lists are in the order of Voos(). "B%C" finds all three flights because "%"
    // stands for whatever lies between the B and the C, and a backslash is looked for as itself,
    // which no number contains.
    const Case cases[] = {
        {"_", {"AB_C"}},                    // "_" is no wildcard
        {"'", {"O'HA"}},                    // a quote breaks no statement
        {"B%C", {"AB%C", "ABXC", "AB_C"}},  // "%" keeps its meaning
        {"%", {"AB%C", "ABXC", "AB_C", "GLO1757", "O'HA", "TAM1757"}},
        {"\\", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Edit("Edit1").clear();
        Type(Edit("Edit1"), c.typed);
        Button("BitBtn4").click();
        EXPECT_EQ(Voos(), c.found);
        // The grid is shown exactly when there are rows, so the backslash case hides it again.
        EXPECT_EQ(form().SMDBGrid1->isVisible(), !c.found.isEmpty());
    }
    EXPECT_TRUE(program.dialogs.errors.isEmpty());
}

TEST_F(Searches, OriginAndDestinationMatchWholeCodes) {
    Show(1);
    Type(Edit("Edit2"), "SBCT");
    Type(Edit("Edit3"), "SBSP");
    Button("BitBtn5").click();
    // Read in the order shown, without the sorting of Voos(). These three flights leave at 09:00,
    // 11:00 and 12:00.
    EXPECT_EQ(Column(form(), "voo"), (QStringList{"AB%C", "AB_C", "ABXC"}));  // by voo
    EXPECT_EQ(Find<QLabel>(form(), "Label3").text(), " ");
    // The first three letters of a code that was just found: a search by part of a code would
    // still give rows.
    Edit("Edit2").setText("SBC");
    Button("BitBtn5").click();
    EXPECT_FALSE(form().SMDBGrid1->isVisible()) << "a search without rows hides the grid";
    EXPECT_EQ(form().panelText(2), rpl::kNoResultsText);
    EXPECT_EQ(form().ADOQuery1().rowCount(), 0u);
}

TEST_F(Searches, NumberSearchOrderFollowsRadioGroup2) {
    Type(Edit("Edit1"), "1757");
    Button("BitBtn4").click();
    // TAM1757 leaves at 08:00 and GLO1757 at 10:00.
    EXPECT_EQ(Column(form(), "voo"), (QStringList{"TAM1757", "GLO1757"})) << "by local departure";
    // The choice is read when a search runs, so the button is pressed again before the order is
    // checked.
    Find<RadioGroup>(form(), "RadioGroup2").item(1)->click();
    Button("BitBtn4").click();
    EXPECT_EQ(Column(form(), "voo"), (QStringList{"GLO1757", "TAM1757"})) << "by flight number";
}

TEST_F(Searches, EachSearchEmptiesItsLabelAndBindsTheFourteenColumns) {
    // The labels are filled first; otherwise an empty one would prove nothing.
    Find<QLabel>(form(), "Label1").setText("x");
    Find<QLabel>(form(), "Label4").setText("x");
    Type(Edit("Edit1"), "GLO");
    Button("BitBtn4").click();
    EXPECT_EQ(Find<QLabel>(form(), "Label1").text(), "");
    // Titles and widths are compared with the layout that the core gives, column by column in its
    // order.
    const auto layout = rpl::FlightLayout();
    // Has to hold before the loop, which indexes both lists up to 13.
    ASSERT_EQ(Titles(form()).size(), 14);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(Titles(form())[i], layout[i].field);
        EXPECT_EQ(form().SMDBGrid1->columnWidth(i), layout[i].width) << layout[i].field;
    }
    // A width the user dragged and a column the user moved go back with the next search.
    form().SMDBGrid1->setColumnWidth(0, 200);
    // Moves the sixth column to the front. The header keeps visual and logical positions apart, so
    // the columns' own numbers do not change.
    form().SMDBGrid1->horizontalHeader()->moveSection(5, 0);
    // Another page's search is used for the reset, which shows that the layout is bound anew
    // whichever search runs.
    Show(3);
    Type(Edit("Edit6"), "B738");
    Button("BitBtn3").click();
    EXPECT_EQ(Find<QLabel>(form(), "Label4").text(), "");
    EXPECT_EQ(form().SMDBGrid1->columnWidth(0), 40);
    // The first place shows column 0 again, so the move is undone.
    EXPECT_EQ(form().SMDBGrid1->horizontalHeader()->logicalIndex(0), 0);
    // All but TAM1757, which is an A320/M.
    EXPECT_EQ(form().panelText(2), "Número de vôos encontrados: 5");
}

TEST_F(Searches, AnEngineErrorLeavesTheGridEmptyAndThePanelAsItWas) {
    // With the route left empty, this search shows every flight, which gives the grid rows to
    // lose.
    Find<QPushButton>(form(), "BitBtn11").click();
    ASSERT_TRUE(form().SMDBGrid1->isVisible());
    const QString panel = form().panelText(2);
    // Done through a second connection while the window is open, so that the next search fails in
    // the engine and not at the check of its input.
    program.OpenStore().Execute("DROP TABLE cs");
    Find<QPushButton>(form(), "BitBtn11").click();
    ASSERT_EQ(program.dialogs.errors.size(), 1);
    EXPECT_TRUE(program.dialogs.errors[0].contains("cs"))
        << program.dialogs.errors[0].toStdString();
    // Unlike a search that finds nothing, a failed one leaves the grid in view, without rows.
    EXPECT_TRUE(form().SMDBGrid1->isVisible());
    EXPECT_EQ(form().SMDBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(form().panelText(2), panel);
    // The button has to come back after a failure too, or the search could not be tried again.
    EXPECT_TRUE(Find<QPushButton>(form(), "BitBtn11").isEnabled());
}

TEST(Edits, TypedTextBecomesCapitalsWithinTheLengthLimit) {
    Program program;
    program.CreateStore();
    TForm1& form = program.Open();
    // Most inputs go past the limit of their edit: "glo1757x" has eight characters and Edit1 keeps
    // seven. Blanks count, so Edit7 keeps the ten of "DCT NAXOP " with the one at its end. The
    // last case shows that accented letters become capitals too.
    const struct {
        int page;
        const char* edit;
        QString typed;
        QString shown;
    } cases[] = {
        {0, "Edit1", "glo1757x", "GLO1757"}, {1, "Edit2", "sbctx", "SBCT"},
        {1, "Edit3", "sbspx", "SBSP"},       {2, "Edit4", "sbgrx", "SBGR"},
        {2, "Edit9", "glox", "GLO"},         {2, "Edit8", "a320xx", "A320X"},
        {3, "Edit6", "b738/m", "B738/"},     {4, "Edit7", "dct naxop uz", "DCT NAXOP "},
        {6, "Edit10", "tamx", "TAM"},        {0, "Edit1", "ção", "ÇÃO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        form.PageControl1->setCurrentIndex(c.page);
        QLineEdit& edit = Find<QLineEdit>(form, c.edit);
        edit.clear();
        Type(edit, c.typed);
        EXPECT_EQ(edit.text(), c.shown);
    }
}

TEST(Edits, PastedTextBecomesCapitalsCutToTheLimitAndTheCursorStays) {
    Program program;
    program.CreateStore();
    TForm1& form = program.Open();
    QLineEdit& edit = Find<QLineEdit>(form, "Edit1");
    // Ten characters arriving in one go, not key by key, of which seven are kept.
    QGuiApplication::clipboard()->setText("glo1234567");
    edit.setFocus();
    edit.paste();
    EXPECT_EQ(edit.text(), "GLO1234");
    edit.clear();
    Type(edit, "abc");
    // The next letter goes in after the A. Changing the text to capitals by a plain setText()
    // would throw the cursor to the end, at 4, where it should be at 2.
    edit.setCursorPosition(1);
    QTest::keyClicks(&edit, "x");
    EXPECT_EQ(edit.text(), "AXBC");
    EXPECT_EQ(edit.cursorPosition(), 2);
}

// A timer presses the button of another search every few milliseconds while a long one runs. Its
// ticks prove that the event loop is alive, and the label that a search empties shows whether a
// second one got through.
TEST(LongSearch, TheWindowKeepsPaintingAndStartsNothingElseMeanwhile) {
    Program program;
    program.CreateStore();
    {
        rpl::Store store = program.OpenStore();
        rpl::testing::AddFlight(
            store,
            {.voo = "GLO1", .rota = "DCT UZ45", .dias = "1234567", .obs = "", .desde = "010126"});
        // Copies of the first flight, each with its own number.
        rpl::testing::CopyFirstFlight(store, 150000);
        store.Execute("UPDATE cs SET voo = 'GLO' || linha");
    }
    TForm1& form = program.Open();
    int ticks = 0;
    bool otherStarted = false;
    QTimer timer;
    // Runs from the event loop of the window itself, so it fires only if that loop turns during
    // the search.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        // A click meanwhile would run a second search inside the first one.
        Find<QPushButton>(form, "BitBtn4").click();
        otherStarted = otherStarted || Find<QLabel>(form, "Label1").text().isEmpty();
    });
    // With this edit filled, a click that got through would be a valid search and not a mere
    // refusal.
    Find<QLineEdit>(form, "Edit1").setText("GLO");
    // Stays "x" unless a number search starts, since that search empties its label.
    Find<QLabel>(form, "Label1").setText("x");
    // The search runs on its own thread: the clicks count while it runs, not after its end.
    QObject::connect(&program.Tasks(), &TaskRunner::taskEnded, &timer, &QTimer::stop);
    timer.start(5);
    Find<QPushButton>(form, "BitBtn11").click();  // every flight, by route
    timer.stop();
    EXPECT_GT(ticks, 0) << "the event loop stood still for the whole search";
    EXPECT_FALSE(otherStarted);
    EXPECT_EQ(form.ADOQuery1().rowCount(), 150000u);
}

// The grid shows the first rows while the search still reads. The count of every flight is kept
// by the store and shows at once; another search's count arrives once all its rows are in.
TEST(LongSearch, TheGridFillsAsTheRowsComeAndTheCountShowsWhenKnown) {
    // Enough rows for the grid to be painted while only part of them are in, which the test
    // depends on.
    constexpr int kFlights = 60000;
    Program program;
    program.CreateStore();
    {
        rpl::Store store = program.OpenStore();
        rpl::testing::AddFlight(store, {.voo = "GLO1", .rota = "DCT UZ45"});
        rpl::testing::CopyFirstFlight(store, kFlights);
        // Numbers whose order is not the order stored: the first rows shown are the result's.
        store.Execute("UPDATE cs SET voo = 'GLO' || (" + std::to_string(kFlights) + " - linha)");
    }
    TForm1& form = program.Open();
    QTableView& grid = Find<QTableView>(form, "SMDBGrid1");
    const QString count = QString::fromStdString(rpl::FoundText(kFlights));
    // An empty route takes every flight, whose count the store already has. "UZ4" is part of UZ45
    // and so matches the same flights, but they have to be counted by reading them.
    const struct {
        const char* route;
        bool countAtOnce;
    } cases[] = {{"", true}, {"UZ4", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        form.SetPanel(2, "antes");
        struct Seen {
            int rows;
            QString first, panel;
        };
        std::vector<Seen> paints;
        // Takes a sample at the grid's paints: the rows so far, the flight number of the first one
        // (column 5) and the panel. The samples are judged after the search is over.
        PaintWatch watch(grid.viewport(), [&] {
            const int rows = grid.model()->rowCount();
            paints.push_back({rows,
                              rows > 0 ? grid.model()->index(0, 5).data().toString() : QString(),
                              form.panelText(2)});
        });
        Find<QLineEdit>(form, "Edit7").setText(c.route);
        Find<QPushButton>(form, "BitBtn11").click();  // by route
        ASSERT_EQ(grid.model()->rowCount(), kFlights);
        const QString first = grid.model()->index(0, 5).data().toString();
        // The flight stored last, with linha 60000, gets 60000 - 60000 = 0 and yet comes first in
        // the result.
        EXPECT_EQ(first, "GLO0");
        // The first paint that had some rows but not all of them.
        const auto partial = std::find_if(paints.begin(), paints.end(), [&](const Seen& s) {
            return s.rows > 0 && s.rows < kFlights;
        });
        ASSERT_NE(partial, paints.end()) << "the grid painted no rows before the search ended";
        // The first row seen early is also the final first row, so the rows come in the order of
        // the result and are not put in order afterwards.
        EXPECT_EQ(partial->first, first);
        // While the fill goes on, a count not yet known leaves the panel with its old text.
        EXPECT_EQ(partial->panel, c.countAtOnce ? count : QString("antes"));
        EXPECT_EQ(form.panelText(2), count);
    }
}

// Flights GLO<n - 1> down to GLO0 with route "DCT UZ45", their dep one of seven aerodromes: many
// ties, none in the stored order.
void ManyFlights(Program& program, int n) {
    program.CreateStore();
    rpl::Store store = program.OpenStore();
    rpl::testing::AddFlight(store, {.voo = "GLO1", .rota = "DCT UZ45"});
    rpl::testing::CopyFirstFlight(store, n);
    // The remainder picks one of seven codes of four letters: linha 8 gives 1 * 4 + 1 = 5, where
    // "SBRJ" begins.
    store.Execute("UPDATE cs SET voo = 'GLO' || (" + std::to_string(n) +
                  " - linha), dep = substr('SBSPSBRJSBGRSBCTSBBRSBPASBFZ', linha % 7 * 4 + 1, 4)");
}

// Each flight has its own linha, so two equal lists mean the same rows in the same order, even
// among flights with the same dep.
std::vector<std::string> Linhas(const rpl::ResultSet& rows) {
    std::vector<std::string> linhas;
    for (std::size_t r = 0; r < rows.rowCount(); ++r) linhas.emplace_back(rows.value(r, "linha"));
    return linhas;
}

// Two clicks on a title while the rows still come are both taken: once the rows are in, they
// are sorted descending by it, exactly as the whole result sorts in memory, ties in its order.
TEST(LongSearch, TitleClicksWhileTheRowsComeSortThemOnceTheyAreIn) {
    constexpr int kFlights = 60000;
    Program program;
    ManyFlights(program, kFlights);
    TForm1& form = program.Open();
    QTableView& grid = Find<QTableView>(form, "SMDBGrid1");
    // dep stays -1 until the clicks are made; the count of clicks is checked before it is used as
    // a column.
    int clicks = 0, duringTheFill = 0, dep = -1;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Waits for the first rows, then makes both clicks within one tick, so the fill has little
        // time to end between them. Later ticks do nothing.
        if (clicks == 2 || grid.model()->rowCount() == 0) return;
        dep = ColumnOf(form, "dep");
        QHeaderView* titles = grid.horizontalHeader();
        for (; clicks < 2; ++clicks) {
            // Apart by more than a double click's distance: two clicks, not a double click.
            const QPoint at(titles->sectionViewportPosition(dep) + 8 + clicks * 20,
                            titles->height() / 2);
            QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            // Adds 1 for a click made while the grid was filling and still short of rows, so 2
            // means that both came in time.
            duringTheFill += form.SMDBGrid1->filling() && grid.model()->rowCount() < kFlights;
        }
    });
    Find<QLineEdit>(form, "Edit7").setText("UZ4");
    timer.start(1);
    Find<QPushButton>(form, "BitBtn11").click();  // by route
    timer.stop();
    // Stops here if the rows never gave the timer its chance, as nothing below would then have
    // been tried.
    ASSERT_EQ(clicks, 2);
    EXPECT_EQ(duringTheFill, 2) << "the clicks came after the rows were in";
    // The first click asks for ascending and the second for descending; only the last wish counts.
    EXPECT_EQ(form.ADOQuery1().sortText(), "dep DESC");
    EXPECT_EQ(form.SMDBGrid1->resultModel()->marker(dep), SortMarker::Descending);
    EXPECT_TRUE(form.SMDBGrid1->resultModel()->titleBold(dep));
    // The same search run outside the window, through a connection of its own and with the
    // window's view, to serve as the measure. Sorting it in memory gives the order expected among
    // ties.
    rpl::ResultSet whole =
        rpl::RunSearch(program.OpenStore(), {rpl::SearchKind::Route, "UZ4", {}}, form.View());
    whole.setSortText("dep DESC");
    ASSERT_EQ(grid.model()->rowCount(), kFlights);
    EXPECT_EQ(Linhas(form.ADOQuery1()), Linhas(whole));
    EXPECT_EQ(QString::fromStdString(rpl::FoundText(kFlights)), form.panelText(2));
}

// The grid over a large result shows, wherever it is scrolled to, the rows of the result there.
TEST(LongSearch, ScrollingFarIntoALargeResultShowsTheRowsThere) {
    constexpr int kFlights = 60000;
    Program program;
    ManyFlights(program, kFlights);
    TForm1& form = program.Open();
    Find<QPushButton>(form, "BitBtn11").click();  // every flight, by route
    // The test is about rows fetched as they are needed; a result held whole would pass without
    // trying that.
    ASSERT_TRUE(form.ADOQuery1().paged());
    QApplication::processEvents();  // the grid lays out its new length
    const rpl::ResultSet whole =
        rpl::RunSearch(program.OpenStore(), {rpl::SearchKind::Route, "", {}}, form.View());
    QTableView& grid = Find<QTableView>(form, "SMDBGrid1");
    QScrollBar& bar = *grid.verticalScrollBar();
    const int voo = ColumnOf(form, "voo"), dep = ColumnOf(form, "dep");
    // The end first, then jumps back and forth, so the rows wanted are seldom next to those shown
    // before.
    for (const double place : {1.0, 0.5, 0.013, 0.77, 0.0}) {
        SCOPED_TRACE(place);
        bar.setValue(static_cast<int>(place * bar.maximum()));
        QApplication::processEvents();
        grid.viewport()->repaint();
        // rowAt() gives -1 where no row lies, which happens at the foot of the grid when the last
        // row ends above it.
        const int top = grid.rowAt(0), bottom = grid.rowAt(grid.viewport()->height() - 1);
        ASSERT_GE(top, 0);
        // With the bar at its end, the row at the foot has to be the last one; blank space below
        // the rows counts as that.
        if (place == 1.0) {
            EXPECT_EQ(bottom == -1 ? kFlights - 1 : bottom, kFlights - 1);
        }
        // Checks the rows at both edges of what is in view, against the same places of the result
        // held whole.
        for (const int row : {top, bottom == -1 ? kFlights - 1 : bottom}) {
            const auto r = static_cast<std::size_t>(row);
            EXPECT_EQ(grid.model()->index(row, voo).data().toString().toStdString(),
                      whole.value(r, "voo"));
            EXPECT_EQ(grid.model()->index(row, dep).data().toString().toStdString(),
                      whole.value(r, "dep"));
        }
    }
}

// The report of a paged result prints what it would print of the same rows held whole.
TEST(LongSearch, TheReportOfALargeResultPrintsItsRowsAsHeldWhole) {
    constexpr int kFlights = 400;
    Program program;
    ManyFlights(program, kFlights);
    TForm1& form = program.Open();
    Find<QPushButton>(form, "BitBtn11").click();  // every flight, by route
    // Few rows are enough here, as long as the result is paged; otherwise both sides would be the
    // same kind.
    ASSERT_TRUE(form.ADOQuery1().paged());
    // Calls the title's handler once, which sorts upwards; the copy held whole is sorted the same
    // way below.
    form.SMDBGrid1TitleClick(ColumnOf(form, "dep"));
    rpl::ResultSet whole =
        rpl::RunSearch(program.OpenStore(), {rpl::SearchKind::Route, "", {}}, form.View());
    whole.setSortText("dep ASC");
    QPdfWriter device(QString::fromStdString((program.dir() / "report.pdf").string()));
    // The page has to be set up before anything is laid out, and both reports use this one device,
    // so that their positions can be compared.
    rpl::report::TimetableReport::SetUpPage(device);
    // Lists each printed text with its height on the page, as "text@top", page after page. Rows
    // that were swapped or shifted would show as a difference.
    const auto texts = [&](const rpl::ResultSet& rows) {
        const rpl::report::TimetableReport report(&rows);
        std::vector<std::string> out;
        for (const auto& page : report.Paginate(device))
            for (const auto& placed : report.Texts(device, page))
                out.push_back(placed.text + "@" + std::to_string(placed.top));
        return out;
    };
    const std::vector<std::string> printed = texts(form.ADOQuery1());
    // More texts than flights: without this, two empty reports would count as equal.
    EXPECT_GT(printed.size(), static_cast<std::size_t>(kFlights));
    EXPECT_EQ(printed, texts(whole));
}

// A search over many flights reads on a thread of its own: another task meanwhile is refused,
// "Cancelar" ends it with no rows shown and the panel as it was, and a close asks, then cancels.
TEST(LongSearch, DuringTheFillAnotherTaskIsRefusedCancelarEndsItAndACloseAsksFirst) {
    Program program;
    program.CreateStore();
    {
        rpl::Store store = program.OpenStore();
        rpl::testing::AddFlight(store, {.voo = "GLO1", .rota = "DCT UZ45"});
        // So many flights that the search is still reading when the clicks below are made.
        rpl::testing::CopyFirstFlight(store, 150000);
    }
    TForm1& form = program.Open();
    // The click now returns with the search still running, which the other tests here do not want.
    program.waitForTasks = false;
    QPushButton& route = Find<QPushButton>(form, "BitBtn11");
    QPushButton& cancelar = Find<QPushButton>(form, "Cancelar");
    const QString refused =
        "ERRO - Outra tarefa está em andamento; aguarde o fim ou clique em Cancelar";
    form.SetPanel(2, "antes");
    route.click();
    EXPECT_TRUE(form.busy());
    // The button of the running search is disabled, while that of another page can still be
    // clicked and answers with a refusal.
    EXPECT_FALSE(route.isEnabled());
    Find<QLineEdit>(form, "Edit1").setText("GLO");
    Find<QPushButton>(form, "BitBtn4").click();
    EXPECT_EQ(program.dialogs.messages, QStringList{refused});
    // Emptied so that the message about the cancelling can be compared alone.
    program.dialogs.messages.clear();
    cancelar.click();
    // Lets the cancelled task come to its end; the message and the enabled button are looked for
    // only after that.
    program.Settle();
    EXPECT_EQ(program.dialogs.messages, QStringList{"Operação cancelada; nada foi alterado."});
    EXPECT_EQ(form.SMDBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(form.panelText(2), "antes");
    EXPECT_TRUE(route.isEnabled());
    EXPECT_FALSE(cancelar.isVisible());

    // Asked at a close: no keeps the search, yes cancels it and the window goes.
    route.click();
    // The answers are used in turn: the first close gets a no and the second a yes.
    program.dialogs.confirmAnswers = {false, true};
    form.close();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.busy());
    form.close();
    // Checked without Settle(): by the time close() returns, the task has ended too, so nothing
    // goes on reading for a window that is gone.
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.busy());
    EXPECT_EQ(program.dialogs.questions.size(), 2);
}

// The fill may have read its last row before the click is taken: the click still wins.
TEST(LongSearch, CancelarClickedAfterTheFillsLastRowStillDropsTheRows) {
    Program program;
    program.CreateStore();
    {
        rpl::Store store = program.OpenStore();
        rpl::testing::AddFlight(store, {.voo = "GLO1", .rota = "DCT UZ45"});
    }
    TForm1& form = program.Open();
    // Without this the click on the search would wait for the end, and nothing would be left to
    // cancel.
    program.waitForTasks = false;
    QPushButton& route = Find<QPushButton>(form, "BitBtn11");
    form.SetPanel(2, "antes");
    route.click();
    // Still busy although one flight is quickly read: the window learns of the end through its
    // event loop, which has not turned since the click.
    ASSERT_TRUE(form.busy());
    // One flight is read long before this; its end waits in the window's queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Taken before the waiting end is handled. Settle() then lets that end through, and it must
    // find the search already cancelled and throw its row away.
    Find<QPushButton>(form, "Cancelar").click();
    program.Settle();
    EXPECT_EQ(program.dialogs.messages, QStringList{"Operação cancelada; nada foi alterado."});
    EXPECT_EQ(form.SMDBGrid1->model()->rowCount(), 0);
    // The panel keeps the mark, so not even the count of the finished fill was shown.
    EXPECT_EQ(form.panelText(2), "antes");
    EXPECT_FALSE(form.busy());
}

}  // namespace
}  // namespace rpl::app::testing
