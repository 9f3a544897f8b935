// The result grid: settings, shading of even rows, and sorting by a click on a title with its
// bold face and direction marker.
#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <functional>

#include "app/result_grid.h"
#include "app/support/window.h"

namespace rpl::app::testing {
namespace {

// Works the result grid as a user does, with clicks and keys sent to an open window, and reads the
// outcome from the query, the model and the header. A search fills ADOQuery1 and the model shows
// its rows; a click on a title sorts the query and sets the bold face and the marker in the model,
// and a new search clears both. One fixture holds five flights for order and marks, the other
// sixty so that the grid scrolls. In both, the store is created before Open, and the grid is
// fetched from the form after it.
Flight MakeFlight(const std::string& voo, const std::string& dep, const std::string& eobt) {
    return {.voo = voo, .dep = dep, .eobt = eobt};
}

// The five flights are stored in an order that is none of the sorted ones, and the sorted ones
// differ too: by departure the numbers run 4, 5, 3, 2, 1, by origin 4, 5, 2, 3, 1. So an order
// that was left unchanged cannot pass for a sort.
class Grid : public ::testing::Test {
  protected:
    void SetUp() override {
        program.CreateStore(
            {MakeFlight("GLO3", "SBRJ", "10:00"), MakeFlight("GLO1", "SBSP", "12:00"),
             MakeFlight("GLO5", "SBCT", "09:00"), MakeFlight("GLO2", "SBGR", "11:00"),
             MakeFlight("GLO4", "SBBR", "08:00")});
        program.Open();
        // Both pointers are borrowed from the window, which exists only once Open has run.
        grid = form().SMDBGrid1;
        model = grid->resultModel();
    }
    TForm1& form() { return program.form(); }
    void SearchNumber() {  // ordered by local departure
        QLineEdit& edit = Find<QLineEdit>(form(), "Edit1");
        edit.setText("GLO");
        Find<QPushButton>(form(), "BitBtn4").click();
    }
    // A left click in the middle of the title, as the user gives it.
    void ClickTitle(const QString& title) {
        const int column = ColumnOf(form(), title);
        // An ASSERT in a helper leaves only the helper: the test itself runs on, with the failure
        // recorded and no click sent.
        ASSERT_GE(column, 0) << title.toStdString();
        QHeaderView* titles = grid->horizontalHeader();
        // sectionViewportPosition already takes the scroll into account, and a header gets its
        // mouse events on its viewport, so position and target belong together.
        const QPoint at(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2,
                        titles->height() / 2);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Bold face and marker are read from the model, not from the painted header; the drawing has
    // tests of its own further down.
    bool Bold(const QString& title) { return model->titleBold(ColumnOf(form(), title)); }
    SortMarker Marker(const QString& title) { return model->marker(ColumnOf(form(), title)); }

    Program program;
    ResultGrid* grid = nullptr;
    ResultModel* model = nullptr;
};

TEST_F(Grid, SettingsOfTheGrid) {
    // The search comes first because rowHeight(0) needs a row to measure.
    SearchNumber();
    EXPECT_FALSE(grid->verticalHeader()->isVisible()) << "no indicator column";
    EXPECT_EQ(grid->horizontalHeader()->height(), 24);
    EXPECT_EQ(grid->rowHeight(0), 17);
    // Beside the horizontal bar, a vertical one where the rows do not fit.
    EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_NE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(grid->showGrid());
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectItems);
    EXPECT_TRUE(grid->horizontalHeader()->sectionsMovable());
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(Grid, EnterMovesToTheNextCellAndTabLeavesTheGrid) {
    SearchNumber();
    grid->setFocus();
    grid->setCurrentIndex(model->index(0, 0));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex(), model->index(0, 1));
    EXPECT_EQ(form().ADOQuery1().rowCount(), 5u) << "no row added or removed";
    // Tab and Shift+Tab go on to the controls around the grid, whichever cell is current.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        grid->setFocus();
        // A cell in the middle, so a Tab taken as cell movement would have a neighbour to go to on
        // either side.
        grid->setCurrentIndex(model->index(2, 3));
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier still set, so the test sends
        // both.
        QTest::keyClick(grid, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        // A QTableView by default uses Tab to walk its cells. The focus must therefore leave the
        // grid, and the current cell must stay as it was.
        EXPECT_NE(QApplication::focusWidget(), grid) << "key " << key;
        EXPECT_EQ(grid->currentIndex(), model->index(2, 3));
    }
}

// Ctrl+Tab and Ctrl+Shift+Tab change the page from the grid, an edit or a button, going round
// and past the hidden tabs.
TEST_F(Grid, CtrlTabChangesThePageFromAnywhere) {
    SearchNumber();
    QTabWidget* pages = form().PageControl1;
    // The expected pages show the two rules: from 6 the next is 9, since 7 and 8 are hidden, and
    // from 9 the next is 0. Backwards the same steps are taken in reverse, 0 to 9 and 9 to 6.
    struct Case {
        const char* from;  // the control with the focus
        int page;
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        int expected;
    } cases[] = {
        {"SMDBGrid1", 0, Qt::ControlModifier, Qt::Key_Tab, 1},
        {"SMDBGrid1", 1, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab, 0},
        // From "Sorteio de Voo" past the hidden tabs to "Planejar", and round to the first.
        {"SMDBGrid1", 6, Qt::ControlModifier, Qt::Key_Tab, 9},
        {"SMDBGrid1", 9, Qt::ControlModifier, Qt::Key_Tab, 0},
        {"SMDBGrid1", 0, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab, 9},
        {"SMDBGrid1", 9, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab, 6},
        {"Edit6", 3, Qt::ControlModifier, Qt::Key_Tab, 4},
        {"BitBtn11", 4, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // The page is chosen before the focus is given, because a control on a page that is not
        // shown cannot hold the focus.
        pages->setCurrentIndex(c.page);
        QWidget& from = Find<QWidget>(form(), c.from);
        from.setFocus();
        QTest::keyClick(&from, c.key, c.modifiers);
        EXPECT_EQ(pages->currentIndex(), c.expected);
    }
}

TEST_F(Grid, EvenRowsAreShadedAlsoAfterASort) {
    SearchNumber();
    // The expected colours come from the grid's own palette, so the test holds under any colour
    // scheme.
    const QColor shaded = grid->palette().color(QPalette::Midlight);
    const QColor plain = grid->palette().color(QPalette::Base);
    // Pass 0 sees the search's order, pass 1 the order after the click on voo. The shade belongs
    // to the place and not to the flight: GLO5 is shaded as second row, then plain as fifth. Row
    // index 1 is the second row, hence the odd remainder for an even row.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(model->rowCount(), 5);
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < model->columnCount(); ++column)
                EXPECT_EQ(model->data(model->index(row, column), Qt::BackgroundRole)
                              .value<QBrush>()
                              .color(),
                          row % 2 == 1 ? shaded : plain)
                    << "row " << row + 1 << " column " << column << " pass " << pass;
        ClickTitle("voo");
    }
}

TEST_F(Grid, ThreeClicksOnVooSortUpDownUp) {
    SearchNumber();
    EXPECT_EQ(Column(form(), "voo"), (QStringList{"GLO4", "GLO5", "GLO3", "GLO2", "GLO1"}));
    // The third click goes back to ascending: there is no third state that would restore the
    // search's own order.
    const QStringList up{"GLO1", "GLO2", "GLO3", "GLO4", "GLO5"};
    const QStringList down{"GLO5", "GLO4", "GLO3", "GLO2", "GLO1"};
    const struct {
        QStringList rows;
        SortMarker marker;
        const char* sortText;
    } clicks[] = {{up, SortMarker::Ascending, "voo ASC"},
                  {down, SortMarker::Descending, "voo DESC"},
                  {up, SortMarker::Ascending, "voo ASC"}};
    for (const auto& click : clicks) {
        ClickTitle("voo");
        EXPECT_EQ(Column(form(), "voo"), click.rows) << click.sortText;
        EXPECT_EQ(form().ADOQuery1().sortText(), click.sortText);
        EXPECT_TRUE(Bold("voo"));
        EXPECT_EQ(Marker("voo"), click.marker) << click.sortText;
    }
    EXPECT_EQ(grid->lastTitleColumn(), ColumnOf(form(), "voo"));
}

TEST_F(Grid, AnotherTitleTakesTheBoldFaceAndTheMarker) {
    SearchNumber();
    // Two clicks leave voo descending, so the ascending dep below shows that a new title starts
    // afresh and does not take over the last direction.
    ClickTitle("voo");
    ClickTitle("voo");
    ClickTitle("dep");
    EXPECT_EQ(Column(form(), "dep"), (QStringList{"SBBR", "SBCT", "SBGR", "SBRJ", "SBSP"}));
    EXPECT_TRUE(Bold("dep"));
    EXPECT_EQ(Marker("dep"), SortMarker::Ascending);
    EXPECT_FALSE(Bold("voo"));
    EXPECT_EQ(Marker("voo"), SortMarker::None);
    const QStringList titles = Titles(form());
    // Counted over all titles, so a bold face left behind on some third column would be found too.
    const auto bold =
        std::count_if(titles.begin(), titles.end(), [&](const QString& t) { return Bold(t); });
    EXPECT_EQ(bold, 1);
}

// The marks always tell the order of the rows on screen: a new result, in its statement's
// order, shows none.
TEST_F(Grid, ANewSearchComesInItsOwnOrderWithoutMarks) {
    SearchNumber();
    ClickTitle("chegada");
    ClickTitle("chegada");
    ASSERT_EQ(form().ADOQuery1().sortText(), "chegada DESC");
    ASSERT_TRUE(model->titleBold(4)) << "chegada is the fifth column";
    SearchNumber();
    EXPECT_EQ(form().ADOQuery1().sortText(), "");
    EXPECT_EQ(Column(form(), "voo"), (QStringList{"GLO4", "GLO5", "GLO3", "GLO2", "GLO1"}));
    // Each column is checked, not only chegada, so a mark that moved to another title would not
    // slip through.
    for (int column = 0; column < model->columnCount(); ++column) {
        EXPECT_FALSE(model->titleBold(column)) << column;
        EXPECT_EQ(model->marker(column), SortMarker::None) << column;
    }
    // The next click on it starts ascending, since the new rows are not sorted.
    ClickTitle("chegada");
    EXPECT_EQ(form().ADOQuery1().sortText(), "chegada ASC");
}

TEST_F(Grid, ATitleBoundToNoResultColumnDoesNothing) {
    // Before any search the columns are bound to nothing.
    form().SMDBGrid1TitleClick(0);
    // -1 means that no title has been sorted by; a click that is ignored must leave it so.
    EXPECT_EQ(grid->lastTitleColumn(), -1);
    EXPECT_FALSE(model->titleBold(0));
    // The arrival aerodromes keep the columns of the last search: only dest is in the result.
    SearchNumber();
    Find<QPushButton>(form(), "BitBtn17").click();
    ASSERT_EQ(form().ADOQuery1().columnCount(), 1u);
    // The title dep is still on screen, so ClickTitle finds it, but the query has no such column
    // to sort by.
    ClickTitle("dep");
    EXPECT_EQ(grid->lastTitleColumn(), -1);
    EXPECT_EQ(Marker("dep"), SortMarker::None);
    ClickTitle("dest");
    EXPECT_EQ(form().ADOQuery1().sortText(), "dest ASC");
    EXPECT_TRUE(Bold("dest"));
}

TEST_F(Grid, TheMarkerIsDrawnPointingTheWayOfTheSort) {
    SearchNumber();
    QHeaderView* titles = grid->horizontalHeader();
    const int column = ColumnOf(form(), "voo");  // its short title leaves the end free
    // The last 16 pixels of the voo column over the full height of the header, where the marker is
    // expected.
    const QRect end(titles->sectionViewportPosition(column) + titles->sectionSize(column) - 16, 0,
                    16, titles->height());
    // The whole title row is drawn, then the end of the column is looked at.
    const auto grabEnd = [&] { return titles->grab().toImage().copy(end); };
    const QImage none = grabEnd();
    ClickTitle("voo");
    const QImage up = grabEnd();
    ClickTitle("voo");
    const QImage down = grabEnd();
    EXPECT_NE(up, none);
    EXPECT_NE(down, none);
    EXPECT_NE(up, down);
    // Upward: the first drawn row is the apex, the last a full edge; downward the reverse.
    const auto ends = [](const QImage& image) {
        // Counts the dark pixels in each line of the image and keeps only lines that have some, so
        // the first and last entries belong to the marker itself. A triangle drawn with lines of
        // 1, 3 and 5 pixels gives the pair 1 and 5.
        std::vector<int> rows;
        for (int y = 0; y < image.height(); ++y) {
            int n = 0;
            for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128;
            if (n > 0) rows.push_back(n);
        }
        // An image with nothing dark gives two zeros, which fails both strict comparisons below.
        return rows.empty() ? std::pair(0, 0) : std::pair(rows.front(), rows.back());
    };
    EXPECT_LT(ends(up).first, ends(up).second);
    EXPECT_GT(ends(down).first, ends(down).second);
}

// A store of many flights, so the grid scrolls both ways.
class GridScroll : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<Flight> flights;
        for (int i = 0; i < 60; ++i) {
            // Origins alternate and the destination set below is the other aerodrome, so thirty
            // flights arrive at each and a timetable for SBSP has rows to show.
            Flight f = MakeFlight("GLO" + std::to_string(1000 + i), i % 2 ? "SBSP" : "SBRJ",
                                  (i < 10 ? "0" : "") + std::to_string(i % 24) + ":00");
            f.dest = i % 2 ? "SBRJ" : "SBSP";
            flights.push_back(f);
        }
        program.CreateStore(flights);
        program.Open();
        grid = form().SMDBGrid1;
    }
    TForm1& form() { return program.form(); }
    // Returns to the number page first, because the draw and the timetable leave another one in
    // front, and clears the text of the previous call before typing.
    void SearchNumber(const QString& text) {
        form().PageControl1->setCurrentWidget(form().TabSheet1);
        QLineEdit& edit = Find<QLineEdit>(form(), "Edit1");
        edit.clear();
        Type(edit, text);
        QTest::keyClick(&edit, Qt::Key_Return);
    }
    // The user goes to the last cell with the keyboard: the grid scrolls right and down.
    void ScrollToTheEnd() {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        // Both bars must really have moved, or the later check for the start would pass without
        // proving anything.
        ASSERT_GT(grid->horizontalScrollBar()->value(), 0);
        ASSERT_GT(grid->verticalScrollBar()->value(), 0);
    }
    // The bars' values alone do not say what is seen, so indexAt also asks which cell lies in the
    // viewport's corner.
    void ExpectAtTheStart(const char* what) {
        EXPECT_EQ(grid->horizontalScrollBar()->value(), grid->horizontalScrollBar()->minimum())
            << what;
        EXPECT_EQ(grid->verticalScrollBar()->value(), grid->verticalScrollBar()->minimum()) << what;
        EXPECT_EQ(grid->indexAt(QPoint(1, 1)), grid->model()->index(0, 0)) << what;
    }

    Program program;
    ResultGrid* grid = nullptr;
};

TEST_F(GridScroll, EachNewResultOpensAtItsFirstRowAndColumn) {
    struct Next {
        const char* what;
        std::function<void()> run;
    };
    // Every stored number begins with GLO10, so both searches bring the sixty rows back. The grid
    // then cannot return to the start merely because a shorter result leaves nothing to scroll.
    const Next nexts[] = {
        {"a search", [&] { SearchNumber("GLO10"); }},
        {"the same search again", [&] { SearchNumber("GLO"); }},
        {"a draw",
         [&] {
             form().PageControl1->setCurrentWidget(form().TabSheet7);
             QTest::mouseClick(&Find<QPushButton>(form(), "BitBtn13"), Qt::LeftButton);
         }},
        {"a timetable",
         [&] {
             form().PageControl1->setCurrentWidget(form().TabSheet4);
             QLineEdit& edit = Find<QLineEdit>(form(), "Edit4");
             Type(edit, "SBSP");
             QTest::keyClick(&edit, Qt::Key_Return);
         }},
    };
    for (const auto& next : nexts) {
        SearchNumber("GLO");
        ASSERT_EQ(grid->model()->rowCount(), 60);
        ScrollToTheEnd();
        next.run();
        // With no rows, index(0, 0) and indexAt would both be invalid and so equal, and the
        // position check would pass on an empty grid.
        ASSERT_GT(grid->model()->rowCount(), 0) << next.what;
        ExpectAtTheStart(next.what);
    }
}

// A sort shows the same result in another order, so unlike a new search it must not take the user
// back to the first column.
TEST_F(GridScroll, ASortByATitleKeepsTheColumnsWhereTheyWere) {
    SearchNumber("GLO");
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    const int scrolled = grid->horizontalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    QHeaderView* titles = grid->horizontalHeader();
    const int column = ColumnOf(form(), "obs");
    const QPoint at(titles->sectionViewportPosition(column) + 10, titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(form().ADOQuery1().sortText(), "obs ASC");
    EXPECT_EQ(grid->horizontalScrollBar()->value(), scrolled);
}

// Every title of every layout the grid shows, with its sort marker: the title stays whole and
// the marker beside or under it, never over it.
TEST_F(GridScroll, TheSortMarkerNeverCoversATitle) {
    const std::function<void()> layouts[] = {
        [&] { SearchNumber("GLO"); },
        [&] {
            form().PageControl1->setCurrentWidget(form().TabSheet4);
            QLineEdit& edit = Find<QLineEdit>(form(), "Edit4");
            Type(edit, "SBSP");
            QTest::keyClick(&edit, Qt::Key_Return);
        },
        [&] { Find<QPushButton>(form(), "BitBtn12").click(); },  // flights per aerodrome
    };
    // Place, which gives the layout of a title and its marker, belongs to TitleRow, so the header
    // must be one.
    auto* titles = dynamic_cast<TitleRow*>(grid->horizontalHeader());
    ASSERT_NE(titles, nullptr);
    // Counts the markers placed below their titles, to make sure that the layouts include this
    // arrangement and not only markers at the side.
    int under = 0;
    for (const auto& show : layouts) {
        show();
        ASSERT_GT(grid->model()->rowCount(), 0);
        const QStringList names = Titles(form());
        for (int c = 0; c < names.size(); ++c) {
            if (names[c].isEmpty()) continue;
            SCOPED_TRACE(names[c].toStdString());
            // Back to the left edge and then to the column, so that the click lands on a title
            // that is in view.
            grid->horizontalScrollBar()->setValue(0);
            grid->scrollTo(grid->model()->index(0, c));
            const QPoint at(titles->sectionViewportPosition(c) + titles->sectionSize(c) / 2,
                            titles->height() / 2);
            QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            ASSERT_NE(grid->resultModel()->marker(c), SortMarker::None);
            const QRect section(titles->sectionViewportPosition(c), 0, titles->sectionSize(c),
                                titles->height());
            const TitleRow::Geometry g = titles->Place(c, section);
            EXPECT_EQ(g.text, names[c]);
            EXPECT_TRUE(g.font.bold());
            EXPECT_EQ(g.font.family(), titles->font().family()) << "bold in the title's face";
            EXPECT_TRUE(section.contains(g.marker)) << "the marker inside its column";
            EXPECT_TRUE(section.contains(g.textRect));
            const QFontMetrics metrics(g.font);
            // The rectangle the letters really take up within textRect. Only these must stay clear
            // of the marker, as textRect may be wider than its text.
            const QRect ink = metrics.boundingRect(g.textRect, int(g.alignment), g.text);
            EXPECT_FALSE(ink.intersects(g.marker)) << "the marker over the title";
            EXPECT_LE(metrics.horizontalAdvance(g.text), g.textRect.width()) << "title cut";
            EXPECT_GE(g.textRect.height(), metrics.height()) << "title cut";
            // A marker that starts below the title's baseline counts as under it. With textRect at
            // 2 and an ascent of 9 the limit is 11: a marker at 12 counts, one at 5 does not.
            under += g.marker.top() > g.textRect.top() + metrics.ascent();
        }
    }
    EXPECT_GT(under, 0) << "chegada and the other short columns show the marker under the title";
}

TEST_F(GridScroll, AVerticalBarShowsWhereTheRowsDoNotFit) {
    // One row first, then sixty: a bar that is always hidden or always shown would fail one of the
    // two halves.
    SearchNumber("GLO1001");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    QCoreApplication::processEvents();  // the bars follow at the next layout
    EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
    SearchNumber("GLO");
    ASSERT_EQ(grid->model()->rowCount(), 60);
    // The rows came from the search's thread: the bars follow at a layout after them.
    WaitFor([&] { return grid->verticalScrollBar()->isVisible(); }, "showing the vertical bar");
    EXPECT_TRUE(grid->verticalScrollBar()->isVisible());
    EXPECT_GT(grid->verticalScrollBar()->maximum(), 0);
}

// The right-click menu, answered as the user answers it.
TEST_F(GridScroll, TheRightClickMenuCopiesTheCellTheRowOrAllRows) {
    SearchNumber("GLO100");
    ASSERT_EQ(grid->model()->rowCount(), 10);
    // The user moved voo to the front: the copies follow the order on screen.
    QHeaderView* titles = grid->horizontalHeader();
    // moveSection changes only the order on screen. The logical column numbers stay, so ColumnOf
    // still fits the model's index in the clicks below.
    titles->moveSection(titles->visualIndex(ColumnOf(form(), "voo")), 0);
    const auto rightClick = [&](int row, const QString& title, const QString& action) {
        const QRect cell = grid->visualRect(grid->model()->index(row, ColumnOf(form(), title)));
        const QPoint at = cell.center();
        // Carries the point twice, in the viewport's coordinates for finding the cell and in the
        // screen's for placing the menu.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &event);
        // sendEvent has already returned here, so the menu must be open without a loop of its own,
        // or the test would hang at that call.
        auto* menu = grid->findChild<QMenu*>("GridMenu");
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->font(), grid->font()) << "the window's face, not the program's";
        QStringList texts;
        QAction* chosen = nullptr;
        // A separator is an action with empty text, which is the empty entry in the expected list.
        for (QAction* a : menu->actions()) {
            texts << a->text();
            if (a->text() == action) chosen = a;
        }
        // The row's own actions first, then the copies.
        EXPECT_EQ(texts, (QStringList{"Detalhes do voo", "Abrir no SimBrief", "Copiar rota", "",
                                      "Copiar célula", "Copiar linha", "Copiar todas as linhas"}));
        ASSERT_NE(chosen, nullptr);
        chosen->trigger();
        menu->close();
        QCoreApplication::processEvents();
    };
    QClipboard* clipboard = QGuiApplication::clipboard();
    rightClick(2, "dep", "Copiar célula");
    EXPECT_EQ(clipboard->text(), Column(form(), "dep")[2]);
    // The right click also made its row the current one.
    EXPECT_EQ(grid->currentIndex().row(), 2);

    rightClick(3, "eobt", "Copiar linha");
    const QStringList row = clipboard->text().split('\t');
    ASSERT_EQ(row.size(), 14);
    // Fields follow the screen: voo comes first after the move, dep is pushed to second place, and
    // eobt is fourth.
    EXPECT_EQ(row[0], Column(form(), "voo")[3]);
    EXPECT_EQ(row[1], Column(form(), "dep")[3]);
    EXPECT_EQ(row[3], Column(form(), "eobt")[3]);

    rightClick(0, "voo", "Copiar todas as linhas");
    const QString all = clipboard->text();
    ASSERT_TRUE(all.endsWith('\n'));
    // The last newline is cut off before the split, which would otherwise add an empty twelfth
    // line to the titles and ten rows.
    const QStringList lines = all.chopped(1).split('\n');
    ASSERT_EQ(lines.size(), 11) << "the titles, then every row";
    EXPECT_TRUE(lines[0].startsWith("voo\tdep\tdest\teobt"));
    for (int r = 0; r < 10; ++r) EXPECT_EQ(lines[r + 1].split('\t')[0], Column(form(), "voo")[r]);
}

}  // namespace
}  // namespace rpl::app::testing
