// The result grid: settings, shading of even rows, and sorting by a click on a title with its
// bold face and direction marker.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include "app/result_grid.h"
#include "app/support/window.h"

namespace rpl::app::testing {
namespace {

Flight MakeFlight(const std::string& voo, const std::string& dep, const std::string& eobt) {
    return {.voo = voo, .dep = dep, .eobt = eobt};
}

class Grid : public ::testing::Test {
  protected:
    void SetUp() override {
        program.CreateStore(
            {MakeFlight("GLO3", "SBRJ", "10:00"), MakeFlight("GLO1", "SBSP", "12:00"),
             MakeFlight("GLO5", "SBCT", "09:00"), MakeFlight("GLO2", "SBGR", "11:00"),
             MakeFlight("GLO4", "SBBR", "08:00")});
        program.Open();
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
        ASSERT_GE(column, 0) << title.toStdString();
        QHeaderView* titles = grid->horizontalHeader();
        const QPoint at(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2,
                        titles->height() / 2);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    bool Bold(const QString& title) { return model->titleBold(ColumnOf(form(), title)); }
    SortMarker Marker(const QString& title) { return model->marker(ColumnOf(form(), title)); }

    Program program;
    ResultGrid* grid = nullptr;
    ResultModel* model = nullptr;
};

TEST_F(Grid, SettingsOfTheGrid) {
    SearchNumber();
    EXPECT_FALSE(grid->verticalHeader()->isVisible()) << "no indicator column";
    EXPECT_EQ(grid->horizontalHeader()->height(), 24);
    EXPECT_EQ(grid->rowHeight(0), 17);
    EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_NE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(grid->showGrid());
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectItems);
    EXPECT_TRUE(grid->horizontalHeader()->sectionsMovable());
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(Grid, EnterAndTabMoveToTheNextCell) {
    SearchNumber();
    grid->setFocus();
    grid->setCurrentIndex(model->index(0, 0));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex(), model->index(0, 1));
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->currentIndex(), model->index(0, 2));
    EXPECT_EQ(form().ADOQuery1().rowCount(), 5u) << "no row added or removed";
}

TEST_F(Grid, EvenRowsAreShadedAlsoAfterASort) {
    SearchNumber();
    const QColor shaded = grid->palette().color(QPalette::Midlight);
    const QColor plain = grid->palette().color(QPalette::Base);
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
    ClickTitle("voo");
    ClickTitle("voo");
    ClickTitle("dep");
    EXPECT_EQ(Column(form(), "dep"), (QStringList{"SBBR", "SBCT", "SBGR", "SBRJ", "SBSP"}));
    EXPECT_TRUE(Bold("dep"));
    EXPECT_EQ(Marker("dep"), SortMarker::Ascending);
    EXPECT_FALSE(Bold("voo"));
    EXPECT_EQ(Marker("voo"), SortMarker::None);
    const QStringList titles = Titles(form());
    const auto bold =
        std::count_if(titles.begin(), titles.end(), [&](const QString& t) { return Bold(t); });
    EXPECT_EQ(bold, 1);
}

TEST_F(Grid, ANewSearchComesInItsOwnOrderAndKeepsTheMarks) {
    SearchNumber();
    ClickTitle("chegada");
    ClickTitle("chegada");
    ASSERT_EQ(form().ADOQuery1().sortText(), "chegada DESC");
    SearchNumber();
    EXPECT_EQ(form().ADOQuery1().sortText(), "");
    EXPECT_EQ(Column(form(), "voo"), (QStringList{"GLO4", "GLO5", "GLO3", "GLO2", "GLO1"}));
    EXPECT_TRUE(model->titleBold(4)) << "chegada is the fifth column";
    EXPECT_EQ(model->marker(4), SortMarker::Descending);
    // The next click on it starts ascending, since the new rows are not sorted.
    ClickTitle("chegada");
    EXPECT_EQ(form().ADOQuery1().sortText(), "chegada ASC");
}

TEST_F(Grid, ATitleBoundToNoResultColumnDoesNothing) {
    // Before any search the columns are bound to nothing.
    form().SMDBGrid1TitleClick(0);
    EXPECT_EQ(grid->lastTitleColumn(), -1);
    EXPECT_FALSE(model->titleBold(0));
    // The arrival aerodromes keep the columns of the last search: only dest is in the result.
    SearchNumber();
    Find<QPushButton>(form(), "BitBtn17").click();
    ASSERT_EQ(form().ADOQuery1().columnCount(), 1u);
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
        std::vector<int> rows;
        for (int y = 0; y < image.height(); ++y) {
            int n = 0;
            for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128;
            if (n > 0) rows.push_back(n);
        }
        return rows.empty() ? std::pair(0, 0) : std::pair(rows.front(), rows.back());
    };
    EXPECT_LT(ends(up).first, ends(up).second);
    EXPECT_GT(ends(down).first, ends(down).second);
}

}  // namespace
}  // namespace rpl::app::testing
