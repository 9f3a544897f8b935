// The window's time mode ("Hora local: de cada aeródromo" on "Manutenção"), the "Voa em:" date
// above the pages, the aerodrome tool tips of the grid and the "Sobre" text.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "app/result_grid.h"
#include "app/support/window.h"
#include "core/queries/searches.h"

namespace rpl::app::testing {
namespace {

// Each test gets a new folder, store and window. The two flights share their departure and differ
// in the destination: SBEG has a known zone, XX99 has none.
class TimeMode : public ::testing::Test {
  protected:
    void SetUp() override {
        // Fri 26 Jun 2026 23:15 at SBGR (UTC-3) is Sat 02:15 UTC; lands 05:45 UTC, 01:45 Manaus.
        program.CreateStore({{.voo = "GLO1544",
                              .dep = "SBGR",
                              .dest = "SBEG",
                              .eobt = "02:15",
                              .eet = "03:30",
                              .dias = "0000060",
                              .desde = "250626",
                              .ate = "010726"},
                             {.voo = "GLO9999",
                              .dep = "SBGR",
                              .dest = "XX99",
                              .eobt = "12:00",
                              .eet = "01:00",
                              .dias = "1234567",
                              .desde = "250626",
                              .ate = "010726"}});
        // Written before Open, so the settings are in place when the window's start-up runs.
        program.WriteFile("rpl_zavok.ini", "[Dados]\r\nTexto=3\r\n");
        program.Open();
    }
    TForm1& form() { return program.form(); }
    QCheckBox& Box(const char* name) { return Find<QCheckBox>(form(), name); }
    // Leaves the window on TabSheet2, so a test that goes on to the maintenance controls switches
    // back to TabSheet3 first.
    void SearchOd(const char* dep, const char* dest) {
        form().PageControl1->setCurrentWidget(form().TabSheet2);
        Find<QLineEdit>(form(), "Edit2").setText(dep);
        Find<QLineEdit>(form(), "Edit3").setText(dest);
        Find<QPushButton>(form(), "BitBtn5").click();
    }
    // A row past the end gives an empty text, not a failure, because QStringList::value has a
    // default.
    QString Cell(int row, const char* title) { return Column(form(), title).value(row); }
    QString ToolTip(int row, const char* title) {
        auto* model = form().SMDBGrid1->model();
        return model->data(model->index(row, ColumnOf(form(), title)), Qt::ToolTipRole).toString();
    }

    Program program;
};

TEST_F(TimeMode, TheChoiceOnManutencaoShowsLocalTimesSavesItAndTheStatusBarSaysSo) {
    QLabel& mode = Find<QLabel>(form(), "Panel3");
    // The offset in force is named too, so the times are not taken for UTC.
    EXPECT_TRUE(mode.isVisibleTo(&form()));
    // The sign is U+2212, the typographic minus, which does not compare equal to an ASCII hyphen.
    EXPECT_EQ(mode.text(), QStringLiteral("Hora local: UTC\u22123"));
    SearchOd("SBGR", "SBEG");
    // 02:15 plus 03:30 is 05:45 UTC; less three hours, 02:45.
    EXPECT_EQ(Cell(0, "chegada"), "02:45");

    form().PageControl1->setCurrentWidget(form().TabSheet3);
    Box("CheckBox4").click();
    EXPECT_TRUE(mode.isVisibleTo(&form()));
    EXPECT_EQ(mode.text(), QStringLiteral("Hora local: aeródromo"));
    // The window is still open here, so the click itself must have saved the setting.
    EXPECT_NE(program.ReadFile("rpl_zavok.ini").find("Hora=aerodromo"), std::string::npos);
    SearchOd("SBGR", "SBEG");
    // Each end now uses its own zone: 02:15 UTC is 23:15 at SBGR the evening before, and 05:45 UTC
    // less Manaus's four hours is 01:45.
    EXPECT_EQ(Cell(0, "eobt"), "23:15");
    EXPECT_EQ(Cell(0, "chegada"), "01:45");

    // The next start keeps the choice.
    TForm1 again(program.dir(), "http://127.0.0.1:9", program.dialogs);
    // The second window is built over the same folder, so the choice can reach it through the
    // saved file; the box and the view's mode must agree on it.
    EXPECT_TRUE(Find<QCheckBox>(again, "CheckBox4").isChecked());
    EXPECT_EQ(again.View().mode, rpl::TimeMode::Aerodromo);
}

// A change of "Seu fuso:" or of the mode while a result is on screen reads it again in the new
// view, so its times always agree with the status bar; a draw, which cannot be read again, is
// marked stale instead.
TEST_F(TimeMode, TheResultOnScreenFollowsAChangeOfTheOffsetOrTheMode) {
    const auto setOffset = [&](const char* typed) {
        form().PageControl1->setCurrentWidget(form().TabSheet3);
        auto& edit5 = Find<QLineEdit>(form(), "Edit5");
        edit5.selectAll();
        QTest::keyClicks(&edit5, typed);
        form().PageControl1->setCurrentWidget(form().TabSheet2);  // leaving Edit5
        QCoreApplication::processEvents();
    };
    SearchOd("SBGR", "SBEG");
    ASSERT_EQ(Cell(0, "eobt"), "23:15");
    setOffset("5");
    EXPECT_EQ(Cell(0, "eobt"), "21:15") << "read again at the new offset";
    EXPECT_EQ(Cell(0, "chegada"), "00:45");
    EXPECT_EQ(form().panelText(2), QString::fromStdString(rpl::FoundText(1)));
    Box("CheckBox4").click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Cell(0, "eobt"), "23:15") << "at the aerodrome's own time";
    EXPECT_EQ(Cell(0, "chegada"), "01:45") << "Manaus";
    Box("CheckBox4").click();
    QCoreApplication::processEvents();

    // The timetable as well.
    form().PageControl1->setCurrentWidget(form().TabSheet4);
    Find<QLineEdit>(form(), "Edit4").setText("SBEG");
    Find<QPushButton>(form(), "BitBtn1").click();
    const QStringList atFive = Column(form(), "Horario");
    ASSERT_EQ(atFive.size(), 1);
    setOffset("3");
    const QStringList remade = Column(form(), "Horario");
    EXPECT_NE(remade, atFive);
    Find<QPushButton>(form(), "BitBtn1").click();
    EXPECT_EQ(remade, Column(form(), "Horario")) << "as a new build at the offset shows it";

    // A drawn flight keeps its times and the third panel says they are of the earlier offset.
    form().PageControl1->setCurrentWidget(form().TabSheet7);
    Find<QPushButton>(form(), "BitBtn13").click();
    ASSERT_EQ(form().ADOQuery1().rowCount(), 1u);
    const QString drawn = Cell(0, "eobt");
    setOffset("4");
    EXPECT_EQ(Cell(0, "eobt"), drawn);
    EXPECT_EQ(form().panelText(2),
              QStringLiteral("Horários na tela em UTC\u22123: consulte de novo para vê-los em "
                             "UTC\u22124"));
}

// The days of operation are UTC days: beside each aerodrome's own times the title says so.
TEST_F(TimeMode, InTheAerodromesModeTheDaysColumnSaysItsDaysAreUtc) {
    const struct {
        bool aerodrome;
        const char* title;
    } cases[] = {{true, "dias (UTC)"}, {false, "dias"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        if (Box("CheckBox4").isChecked() != c.aerodrome) Box("CheckBox4").click();
        SearchOd("SBGR", "SBEG");
        EXPECT_TRUE(Titles(form()).contains(c.title)) << Titles(form()).join(',').toStdString();
        EXPECT_EQ(Column(form(), c.title), QStringList{"0000060"});
    }
}

TEST_F(TimeMode, VoaEmKeepsTheFlightsOfThatLocalDate) {
    EXPECT_FALSE(Box("CheckBox3").isChecked());
    auto& date = Find<QDateEdit>(form(), "DateTimePicker1");
    // The date is set while CheckBox3 is still off, so the first search shows that a date alone
    // filters nothing.
    date.setDate(QDate(2026, 6, 26));
    SearchOd("SBGR", "%");
    EXPECT_EQ(Column(form(), "voo"), QStringList({"GLO1544", "GLO9999"})) << "off: every flight";
    Box("CheckBox3").click();
    SearchOd("SBGR", "%");
    // Friday 23:15 local is the Saturday of GLO1544's days; GLO9999 flies daily.
    EXPECT_EQ(Column(form(), "voo"), QStringList({"GLO1544", "GLO9999"}));
    // Thursday 25 June at 23:15 local is already Friday in UTC, a day GLO1544 does not fly.
    // GLO9999 leaves at 12:00 UTC, 09:00 local on the same date, the first of its period.
    date.setDate(QDate(2026, 6, 25));
    SearchOd("SBGR", "%");
    EXPECT_EQ(Column(form(), "voo"), QStringList({"GLO9999"}));
    // One day after both periods end on 1 July: no flight is left, and an empty result hides the
    // grid.
    date.setDate(QDate(2026, 7, 2));
    SearchOd("SBGR", "%");
    EXPECT_FALSE(form().SMDBGrid1->isVisible());
}

TEST_F(TimeMode, DepAndDestCellsNameTheAerodromeAndItsZone) {
    SearchOd("SBGR", "%");
    EXPECT_EQ(ToolTip(0, "dest"),
              QStringLiteral("Manaus International Airport – Eduardo Gomes\nAmerica/Manaus "
                             "(UTC-04:00)"));
    EXPECT_TRUE(ToolTip(0, "dep").startsWith("Sao Paulo-Guarulhos International Airport\n"));
    // Without a known zone the tip gives the code in place of a name and says which offset the
    // times use.
    EXPECT_EQ(ToolTip(1, "dest"), QStringLiteral("XX99\nsem fuso conhecido: hora no fuso 3"));
    EXPECT_TRUE(ToolTip(0, "voo").isEmpty());
    // An empty cell names no aerodrome.
    program.OpenStore().Execute("UPDATE cs SET dest = '' WHERE voo = 'GLO9999'");
    SearchOd("SBGR", "%");
    ASSERT_EQ(Cell(1, "dest"), "");
    EXPECT_TRUE(ToolTip(1, "dest").isEmpty());
}

TEST_F(TimeMode, SobreGivesTheAerodromeDataItsAttribution) {
    Find<QPushButton>(form(), "BitBtn20").click();
    // Checked with ASSERT because front() on an empty list is undefined.
    ASSERT_EQ(program.dialogs.messages.size(), 1);
    const QString about = program.dialogs.messages.front();
    EXPECT_TRUE(about.contains("airport-data-js 3.1.0")) << about.toStdString();
    EXPECT_TRUE(about.contains("CC BY 4.0")) << about.toStdString();
    EXPECT_TRUE(about.contains("https://creativecommons.org/licenses/by/4.0/"))
        << about.toStdString();
}

}  // namespace
}  // namespace rpl::app::testing
