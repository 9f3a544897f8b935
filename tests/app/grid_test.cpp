// The result grid: its settings, the fourteen bound columns, row shading, and the title click
// that sorts in memory and marks the title.
#include <QHeaderView>
#include <QTest>

#include "support/window.h"

namespace rpl::app::testing {
namespace {

Flight F(const char* voo, const char* dep, const char* eobt) {
    Flight f;
    f.voo = voo;
    f.dep = dep;
    f.eobt = eobt;
    return f;
}

class Grid : public ::testing::Test {
  protected:
    Grid() {
        // Stored in no order of any column.
        MakeStore(dir.path(), {F("GLO300", "SBSP", "12:00"), F("GLO100", "SBRJ", "08:00"),
                               F("GLO500", "SBCT", "10:00"), F("GLO200", "SBGR", "09:00"),
                               F("GLO400", "SBBR", "11:00")});
        window = std::make_unique<Window>(dir.path());
        Search();
    }
    void Search() {
        w().Type("Edit1", "GLO");
        w().Enter("Edit1");
    }
    Window& w() { return *window; }
    ResultGrid& grid() { return *w().form().SMDBGrid1; }
    int Col(const char* field) { return grid().ColumnOf(QString::fromLatin1(field)); }

    TempDir dir;
    std::unique_ptr<Window> window;
};

TEST_F(Grid, BindsTheFourteenColumnsWithTheirWidths) {
    const auto layout = rpl::FlightLayout();
    ASSERT_EQ(grid().model()->columnCount(), 14);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(grid().Field(i).toStdString(), layout[i].field) << i;
        EXPECT_EQ(grid().model()->headerData(i, Qt::Horizontal).toString().toStdString(),
                  layout[i].field)
            << i;
        EXPECT_EQ(grid().columnWidth(i), layout[i].width) << layout[i].field;
    }
}

TEST_F(Grid, SettingsOfTheGrid) {
    EXPECT_EQ(grid().horizontalHeader()->height(), 24);
    EXPECT_EQ(grid().rowHeight(0), 17);
    EXPECT_TRUE(grid().verticalHeader()->isHidden());
    EXPECT_EQ(grid().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_NE(grid().horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(grid().editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(grid().model()->flags(grid().model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(grid().selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(grid().selectionBehavior(), QAbstractItemView::SelectItems);
    EXPECT_TRUE(grid().showGrid());
    EXPECT_TRUE(grid().horizontalHeader()->sectionsMovable());
    EXPECT_EQ(grid().horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
}

TEST_F(Grid, EvenRowsAreShaded) {
    ASSERT_EQ(w().Rows(), 5);
    const QColor shaded = grid().palette().color(QPalette::Midlight);
    const QColor plain = grid().palette().color(QPalette::Base);
    ASSERT_NE(shaded, plain);
    for (int row = 0; row < 5; ++row)
        for (int column : {0, 13}) {
            const QColor background =
                grid().model()->index(row, column).data(Qt::BackgroundRole).value<QBrush>().color();
            EXPECT_EQ(background, (row + 1) % 2 == 0 ? shaded : plain) << "row " << row + 1;
        }
}

TEST_F(Grid, EnterAndTabMoveToTheNextCell) {
    grid().setFocus();
    grid().setCurrentIndex(grid().model()->index(0, 0));
    QTest::keyClick(&grid(), Qt::Key_Return);
    EXPECT_EQ(grid().currentIndex(), grid().model()->index(0, 1));
    QTest::keyClick(&grid(), Qt::Key_Tab);
    EXPECT_EQ(grid().currentIndex(), grid().model()->index(0, 2));
    EXPECT_EQ(w().Rows(), 5) << "nothing edited, inserted or deleted";
}

TEST_F(Grid, ThreeClicksOnATitleSortUpDownUp) {
    const int voo = Col("voo");
    const std::vector<std::string> up = {"GLO100", "GLO200", "GLO300", "GLO400", "GLO500"};
    const std::vector<std::string> down(up.rbegin(), up.rend());
    const struct {
        const std::vector<std::string>& order;
        SortMarker marker;
    } clicks[] = {
        {up, SortMarker::Ascending}, {down, SortMarker::Descending}, {up, SortMarker::Ascending}};
    int n = 0;
    for (const auto& click : clicks) {
        ++n;
        w().ClickTitle(voo);
        EXPECT_EQ(w().Column("voo"), click.order) << "click " << n;
        EXPECT_TRUE(grid().TitleBold(voo)) << "click " << n;
        EXPECT_EQ(grid().Marker(voo), click.marker) << "click " << n;
        EXPECT_EQ(grid().LastTitleColumn(), voo);
    }
    EXPECT_EQ(w().Rows(), 5);
}

TEST_F(Grid, AnotherTitleTakesTheMarksAndSortsAscending) {
    const int voo = Col("voo");
    const int dep = Col("dep");
    w().ClickTitle(voo);
    w().ClickTitle(voo);
    w().ClickTitle(dep);
    EXPECT_EQ(w().Column("dep"),
              (std::vector<std::string>{"SBBR", "SBCT", "SBGR", "SBRJ", "SBSP"}));
    EXPECT_TRUE(grid().TitleBold(dep));
    EXPECT_EQ(grid().Marker(dep), SortMarker::Ascending);
    EXPECT_FALSE(grid().TitleBold(voo));
    EXPECT_EQ(grid().Marker(voo), SortMarker::None);
    const QFont font = grid().model()->headerData(dep, Qt::Horizontal, Qt::FontRole).value<QFont>();
    EXPECT_TRUE(font.bold());
    // Shading follows the new positions.
    EXPECT_EQ(grid().model()->index(1, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
              grid().palette().color(QPalette::Midlight));
}

TEST_F(Grid, NewResultKeepsTheTitleMarksButNotTheSort) {
    const int chegada = Col("chegada");
    w().ClickTitle(chegada);
    w().ClickTitle(chegada);
    ASSERT_EQ(w().Column("voo").front(), "GLO300");
    Search();
    EXPECT_EQ(w().Column("voo"),
              (std::vector<std::string>{"GLO100", "GLO200", "GLO500", "GLO400", "GLO300"}));
    EXPECT_EQ(w().form().ADOQuery1().sortText(), "");
    EXPECT_TRUE(grid().TitleBold(chegada));
    EXPECT_EQ(grid().Marker(chegada), SortMarker::Descending);
    EXPECT_EQ(grid().LastTitleColumn(), 4);
}

TEST_F(Grid, TitleOfAColumnMissingFromTheResultDoesNothing) {
    rpl::ResultSet only({"dest"});
    const std::string_view cell[] = {"SBSP"};
    only.appendRow(cell);
    w().form().SetADOQuery1(std::move(only));
    w().ClickTitle(Col("voo"));
    EXPECT_EQ(grid().LastTitleColumn(), -1);
    EXPECT_FALSE(grid().TitleBold(Col("voo")));
    EXPECT_EQ(grid().Marker(Col("voo")), SortMarker::None);
    EXPECT_EQ(w().form().ADOQuery1().sortText(), "");
    EXPECT_EQ(w().Column("dest"), std::vector<std::string>{"SBSP"});
}

TEST_F(Grid, NextSearchPutsMovedAndResizedColumnsBack) {
    QHeaderView* titles = grid().horizontalHeader();
    titles->moveSection(titles->visualIndex(5), 0);
    titles->resizeSection(10, 30);
    ASSERT_NE(titles->visualIndex(5), 5);
    Search();
    for (int i = 0; i < 14; ++i) EXPECT_EQ(titles->visualIndex(i), i) << i;
    EXPECT_EQ(grid().columnWidth(10), 265);
}

}  // namespace
}  // namespace rpl::app::testing
