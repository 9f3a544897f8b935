// The planning page as a pilot uses it: criteria typed and Enter, the grid's columns and titles,
// a refused criterion, the sort by a title, and the fields kept between runs (with the route
// page's "rota completa").
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "app/result_grid.h"
#include "app/support/window.h"

namespace rpl::app::testing {
namespace {

// Each test starts from the same four flights in a store and a window already open on the planning
// page. Widgets are reached by object name through form(), typed into or clicked, and the result
// is then read back from the grid.
class PlanPage : public ::testing::Test {
  protected:
    void SetUp() override {
        program.CreateStore({
            {.voo = "GLO1001", .dep = "SBGR", .dest = "SBRJ", .eobt = "10:00", .eet = "00:55"},
            {.voo = "GLO1002", .dep = "SBGR", .dest = "SBPA", .eobt = "01:00", .eet = "01:30"},
            {.voo = "ACN2001",
             .dep = "SBSP",
             .dest = "SBEG",
             .eobt = "23:30",
             .eet = "03:50",
             .tipo = "A320/M"},
            {.voo = "TAM3001", .dep = "SBGR", .dest = "SBSP", .eobt = "21:00", .eet = "00:40"},
        });
        // A key of a section that these tests do not touch, written before the first run so that
        // the last test can see it survive the saving of the others.
        program.WriteFile("rpl_zavok.ini", "[Dados]\r\nTexto=3\r\n");
        Open();
    }
    // Kept apart from SetUp so that a test can close the window and start a second run over the
    // same store and ini file.
    void Open() {
        program.Open();
        form().PageControl1->setCurrentWidget(form().TabSheetPlan);
    }
    TForm1& form() { return program.form(); }
    QLineEdit& Edit(const char* name) { return Find<QLineEdit>(form(), name); }
    // The ASSERT ends this helper only: when the title is missing, the calling test goes on with
    // the failure recorded.
    void ClickTitle(const QString& title) {
        const int column = ColumnOf(form(), title);
        ASSERT_GE(column, 0) << title.toStdString();
        QHeaderView* titles = form().SMDBGrid1->horizontalHeader();
        // The position is in the coordinates of the header's viewport, so the click goes to that
        // viewport. The middle of the section keeps clear of its edges, where a press would take
        // hold of the resize handle.
        const QPoint at(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2,
                        titles->height() / 2);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    Program program;
};

TEST_F(PlanPage, EveryCriterionAtOnceShowsTheFlightsInAPilotsColumns) {
    EXPECT_EQ(QApplication::focusWidget(), &Edit("EditDe")) << "the page opens on its first field";
    Type(Edit("EditDe"), "sbgr,sbsp");
    // The window starts later than it ends, so it runs over midnight: 22:00 and 07:00 both lie in
    // it.
    Type(Edit("EditPartida"), "18:00-07:00");
    QTest::keyClick(&Edit("EditPartida"), Qt::Key_Return);
    EXPECT_TRUE(program.dialogs.messages.isEmpty())
        << program.dialogs.messages.join("|").toStdString();
    EXPECT_EQ(Titles(form()), QStringList({"Voo", "Empresa", "Tipo", "De", "Partida local",
                                           "Partida UTC", "Para", "Chegada local", "Chegada UTC",
                                           "Duração", "NM", "Dias", "Validade", "Rota"}));
    // At UTC−3: 10:00 UTC leaves at 07:00, the window's end, which is in; 21:00 at 18:00, 23:30
    // at 20:30, 01:00 at 22:00.
    EXPECT_EQ(Column(form(), "Voo"), QStringList({"GLO1001", "TAM3001", "ACN2001", "GLO1002"}));
    EXPECT_EQ(Column(form(), "Partida local"), QStringList({"07:00", "18:00", "20:30", "22:00"}));
    // Each arrival is the departure plus the flight time: 07:00 and 00:55 give 07:55, while 20:30
    // and 03:50 pass midnight to 00:20, hence the "+1".
    EXPECT_EQ(Column(form(), "Chegada local"),
              QStringList({"07:55", "18:40", "00:20 +1", "23:30"}));
    EXPECT_EQ(form().panelText(2), "Número de vôos encontrados: 4");

    // The earlier criteria are still in their fields, so this one narrows the same four flights.
    // SBGR to SBPA (468) and SBSP to SBEG (1460) are over the limit.
    Type(Edit("EditNm"), "400");
    Find<QPushButton>(form(), "ButtonPlanejar").click();
    EXPECT_EQ(Column(form(), "Voo"), QStringList({"GLO1001", "TAM3001"}))
        << "the longer flights are out";
}

TEST_F(PlanPage, TheDaysAreTheLocalDeparturesAlsoInTheAerodromesMode) {
    form().setAerodromeTime(true);
    Type(Edit("EditDe"), "SBGR");
    Type(Edit("EditPara"), "SBPA");
    QTest::keyClick(&Edit("EditDe"), Qt::Key_Return);
    // Counted from 0, the same place as among the fourteen titles of the test above: this mode
    // puts no column in and takes none out before "Dias".
    EXPECT_EQ(ColumnOf(form(), "Dias"), 11) << Titles(form()).join("|").toStdString();
    // 01:00 UTC on weekdays is 22:00 the evening before at Guarulhos.
    EXPECT_EQ(Column(form(), "Dias"), QStringList({"seg ter qua qui dom"}));
}

TEST_F(PlanPage, ANewOffsetReadsTheResultAgainInIt) {
    Type(Edit("EditDe"), "SBSP");
    QTest::keyClick(&Edit("EditDe"), Qt::Key_Return);
    EXPECT_EQ(Column(form(), "Partida local"), QStringList({"20:30"}));
    // No Enter follows: the change of offset alone has to bring the new times. The test waits for
    // them instead of reading the grid straight after the call.
    form().setFuso(0);
    WaitFor([&] { return Column(form(), "Partida local") == QStringList({"23:30"}); },
            "the result read again at UTC");
    // 23:30 and 03:50 make 03:20 of the next day.
    EXPECT_EQ(Column(form(), "Chegada local"), QStringList({"03:20 +1"}));
}

TEST_F(PlanPage, ACriterionItCannotReadIsRefusedWithTheFocusOnIt) {
    Type(Edit("EditDuracao"), "2H");
    QTest::keyClick(&Edit("EditDuracao"), Qt::Key_Return);
    // Has to stop the test when it fails, because the next line takes the first message by index.
    ASSERT_EQ(program.dialogs.messages.size(), 1);
    EXPECT_TRUE(program.dialogs.messages[0].startsWith("ERRO - Duração até"));
    EXPECT_EQ(QApplication::focusWidget(), &Edit("EditDuracao"));
    EXPECT_FALSE(form().SMDBGrid1->isVisible());
}

TEST_F(PlanPage, ATitleClickSortsByTheColumnsSense) {
    // Enter with all fields empty finds all four flights.
    QTest::keyClick(&Edit("EditDe"), Qt::Key_Return);
    // The first click sorts upwards and the second turns the order round. Sorted as text, "1460"
    // would come before "16".
    ClickTitle("NM");
    // Numbers as numbers: 16 before 186 before 468, the unknown distance first.
    EXPECT_EQ(Column(form(), "NM"), QStringList({"16", "186", "468", "1460"}));
    ClickTitle("NM");
    EXPECT_EQ(Column(form(), "NM"), QStringList({"1460", "468", "186", "16"}));
}

TEST_F(PlanPage, TheFieldsAndTheRouteChoiceAreKeptBetweenRuns) {
    Type(Edit("EditDe"), "SBGR");
    Type(Edit("EditEmpresa"), "glo");
    Type(Edit("EditRota"), "uz");
    QTest::keyClick(&Edit("EditRota"), Qt::Key_Return);
    form().PageControl1->setCurrentWidget(form().TabSheet6);
    // Belongs to this window, so it is not used after CloseWindow(); the checks below look the box
    // up again.
    auto& whole = Find<QCheckBox>(form(), "WholeRoute");
    whole.click();
    Find<QPushButton>(form(), "BitBtn11").click();
    program.CloseWindow();

    const std::string ini = program.ReadFile("rpl_zavok.ini");
    // The keys are compared with their order and line ends. An empty field is written as a key
    // without a value, and "glo" is kept in capitals.
    EXPECT_NE(ini.find("[Planejar]\r\nDe=SBGR\r\nPara=\r\nEmpresa=GLO\r\n"), std::string::npos)
        << ini;
    EXPECT_NE(ini.find("[Rota]\r\nCompleta=1\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[Dados]\r\nTexto=3\r\n"), std::string::npos) << "other keys stay";

    Open();
    EXPECT_EQ(Edit("EditDe").text(), "SBGR");
    EXPECT_EQ(Edit("EditEmpresa").text(), "GLO");
    EXPECT_EQ(Edit("EditRota").text(), "UZ");
    EXPECT_EQ(Edit("EditPara").text(), "");
    EXPECT_TRUE(Find<QCheckBox>(form(), "WholeRoute").isChecked());

    // Unchecked again, and so kept.
    form().PageControl1->setCurrentWidget(form().TabSheet6);
    // The box opened checked, so this click clears it.
    Find<QCheckBox>(form(), "WholeRoute").click();
    Find<QPushButton>(form(), "BitBtn11").click();
    program.CloseWindow();
    Open();
    EXPECT_FALSE(Find<QCheckBox>(form(), "WholeRoute").isChecked());
}

}  // namespace
}  // namespace rpl::app::testing
