// The journey under the grid as a pilot builds it: a row added from the planning page, the next
// search after its arrival, the list with dates and totals, reordered, copied, opened in
// SimBrief, saved for phpVMS, kept when the window opens again, and cleared.
#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "app/journey_panel.h"
#include "app/result_grid.h"
#include "app/support/window.h"

namespace rpl::app::testing {
namespace {

// Drives the window as a pilot would and checks the journey through what the window shows or hands
// over: list texts, labels, the clipboard, opened addresses, the saved file and the ini. SetUp
// builds a store of three flights, one out of SBGR and two out of SBEG, and Open puts the window
// on the planning page for 26/06/2026. Add depends on an earlier search, because it picks its
// flight from the rows the grid shows at that moment. Each leg added fixes the place and time from
// which the next may leave, so the order of the steps matters.
class JourneyWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        program.CreateStore({
            {.voo = "GLO1001",
             .dep = "SBGR",
             .dest = "SBEG",
             .eobt = "10:00",
             .eet = "03:50",
             .dias = "1234567",
             .desde = "250626",
             .ate = "010726"},
            {.voo = "GLO1002",
             .dep = "SBEG",
             .dest = "SBGR",
             .eobt = "14:00",
             .eet = "03:30",
             .dias = "1234567",
             .desde = "250626",
             .ate = "010726"},
            {.voo = "GLO1003",
             .dep = "SBEG",
             .dest = "SBRJ",
             .eobt = "15:00",
             .eet = "04:00",
             .dias = "1234567",
             .desde = "250626",
             .ate = "010726"},
        });
        program.WriteFile("rpl_zavok.ini", "[Dados]\r\nTexto=3\r\n");
        Open();
    }
    // Also called after CloseWindow, to open a second window over the same store and ini. The date
    // lies inside the flights' validity, 25/06/26 to 01/07/26, and so does the following day.
    void Open() {
        program.Open();
        form().PageControl1->setCurrentWidget(form().TabSheetPlan);
        Find<QDateEdit>(form(), "DateTimePicker1").setDate(QDate(2026, 6, 26));
        Find<QCheckBox>(form(), "CheckBox3").setChecked(true);
    }
    TForm1& form() { return program.form(); }
    QLineEdit& Edit(const char* name) { return Find<QLineEdit>(form(), name); }
    QPushButton& Button(const char* name) { return Find<QPushButton>(form(), name); }
    QStringList Legs() {
        QStringList legs;
        auto& list = Find<QListWidget>(form(), "ListaJornada");
        for (int i = 0; i < list.count(); ++i) legs << list.item(i)->text();
        return legs;
    }
    // The grid's row of that flight chosen, and added.
    void Add(const QString& voo) {
        // indexOf gives -1 for a flight the grid does not show. The assertion then leaves Add
        // alone, not the test, so callers check the size of Legs afterwards.
        const int row = int(Column(form(), "Voo").indexOf(voo));
        ASSERT_GE(row, 0) << voo.toStdString();
        form().SMDBGrid1->setCurrentIndex(form().SMDBGrid1->model()->index(row, 0));
        Button("ButtonJornada").click();
    }

    Program program;
};

TEST_F(JourneyWindow, APilotChainsLegsAndKeepsThem) {
    EXPECT_FALSE(form().Jornada->isVisible()) << "no legs, no list";
    Type(Edit("EditDe"), "SBGR");
    QTest::keyClick(&Edit("EditDe"), Qt::Key_Return);
    Add("GLO1001");
    EXPECT_TRUE(form().Jornada->isVisible());
    // 10:00 plus 03:50 gives the arrival at 13:50 UTC; the local times, 07:00 and 10:50, are three
    // hours behind at both ends.
    EXPECT_EQ(Legs(), QStringList({"1. 26/06/2026 GLO1001 SBGR 07:00 (10:00 UTC) \u2192 SBEG 10:50 "
                                   "(13:50 UTC) 03:50 1456 NM"}));
    EXPECT_LE(form().SMDBGrid1->geometry().bottom(), form().Jornada->geometry().top())
        << "the list under the grid";

    // From where it ended, a turnaround (45 min) after 13:50 UTC: GLO1002 at 14:00 only the next
    // day, GLO1003 at 15:00 the same day.
    Edit("EditDe").clear();
    Find<QCheckBox>(form(), "AposChegada").click();
    Button("ButtonPlanejar").click();
    EXPECT_EQ(Column(form(), "Voo"), QStringList({"GLO1002", "GLO1003"}));
    // 13:50 plus 45 minutes is 14:35, too late for the 14:00 departure of the 26th, so this leg
    // must be dated the 27th.
    Add("GLO1002");
    ASSERT_EQ(Legs().size(), 2);
    EXPECT_TRUE(Legs()[1].startsWith("2. 27/06/2026 GLO1002 SBEG 11:00 (14:00 UTC)"))
        << Legs()[1].toStdString();
    // 03:50 and 03:30 make 07:20, and twice 1456 NM makes 2912. From 10:00 UTC on the 26th to
    // 17:30 UTC on the 27th is 31:30, ground time included.
    EXPECT_EQ(Find<QLabel>(form(), "TotaisJornada").text(),
              "Total: 2 pernas, 07:20 de voo, 2912 NM; 31:30 da primeira partida à última chegada");

    Button("CopiarJornada").click();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(Legs()[0] + "\n" + Legs()[1]));
    // Emptied first, so that the two addresses counted below come from this click, one for each
    // leg.
    program.dialogs.urls.clear();
    Button("SimbriefJornada").click();
    ASSERT_EQ(program.dialogs.urls.size(), 2);
    EXPECT_TRUE(program.dialogs.urls[1].contains("fltnum=1002") &&
                program.dialogs.urls[1].contains("date=27JUN26&deph=14&depm=00"))
        << program.dialogs.urls[1].toStdString();
    const auto csv = program.file("jornada.csv");
    // The answer must be in place before the click, which asks where to save.
    program.dialogs.saveAnswers = {QString::fromStdString(csv.string())};
    Button("SalvarJornada").click();
    const std::string saved = program.ReadFile("jornada.csv");
    // The leading line break ties the match to the start of a row. The 6 is Saturday, 27/06/2026,
    // and 17:30 is 14:00 plus 03:30.
    EXPECT_NE(saved.find("\r\nGLO,1002,,,2,SBEG,SBGR,,6,14:00,17:30,"), std::string::npos) << saved;

    Find<QListWidget>(form(), "ListaJornada").setCurrentRow(1);
    Button("Subir").click();
    // The legs trade places and are numbered afresh, but each keeps its own date, even when that
    // puts the 27th before the 26th.
    EXPECT_TRUE(Legs()[0].startsWith("1. 27/06/2026 GLO1002")) << Legs()[0].toStdString();

    program.CloseWindow();
    Open();
    ASSERT_EQ(Legs().size(), 2) << "kept between runs";
    EXPECT_TRUE(Legs()[1].startsWith("2. 26/06/2026 GLO1001"));
    Button("Limpar").click();
    EXPECT_FALSE(form().Jornada->isVisible());
    program.CloseWindow();
    EXPECT_NE(program.ReadFile("rpl_zavok.ini").find("Pernas=0\r\n"), std::string::npos);
}

TEST_F(JourneyWindow, TheDrawsNextLegJoinsTheJourneyByTheSameRule) {
    Type(Edit("EditDe"), "SBGR");
    QTest::keyClick(&Edit("EditDe"), Qt::Key_Return);
    Add("GLO1001");
    form().PageControl1->setCurrentWidget(form().TabSheet7);
    // AposChegada is not ticked in this test: the draw starts from the last arrival without it.
    Find<QPushButton>(form(), "NextLeg").click();
    ASSERT_EQ(Legs().size(), 2);
    // From SBEG after 13:50 UTC and 45 min: GLO1003 at 15:00 that day, or GLO1002 at 14:00 the
    // next.
    const QString leg = Legs()[1];
    // Either flight may be drawn, so both are accepted, each with the only date the turnaround
    // allows it.
    EXPECT_TRUE(leg.startsWith("2. 26/06/2026 GLO1003 SBEG 12:00 (15:00 UTC)") ||
                leg.startsWith("2. 27/06/2026 GLO1002 SBEG 11:00 (14:00 UTC)"))
        << leg.toStdString();
    EXPECT_EQ(Column(form(), "dep"), QStringList({"SBEG"}));
}

}  // namespace
}  // namespace rpl::app::testing
