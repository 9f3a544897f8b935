// The timetable page: refusals, the build with its filters, the state of "Imprimir", the fill
// alone ("MONTA") and the print preview.
#include <gtest/gtest.h>

#include <optional>

#include <QtGui/QAction>

#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrintPreviewWidget>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "app/Unit2.h"
#include "app/controls.h"
#include "app/pages/timetable_page.h"
#include "app/result_grid.h"
#include "app/support/window.h"
#include "core/queries/timetable.h"

namespace rpl::app::testing {
namespace {

// Fields not named here keep Flight's own defaults, among them the days of the week, so the
// flights of this fixture differ only in what a test filters or sorts by.
Flight MakeFlight(const std::string& voo, const std::string& dep, const std::string& dest,
                  const std::string& eobt, const std::string& eet, const std::string& tipo) {
    return {.voo = voo, .dep = dep, .dest = dest, .eobt = eobt, .eet = eet, .tipo = tipo};
}

// The three flights give each kind of aerodrome: SBSP has one departure and two arrivals, SBRJ one
// arrival, and SBGR and SBCT one departure each. The counts below rest on this, so a flight added
// here changes the expected rows of most tests.
class Timetable : public ::testing::Test {
  protected:
    void SetUp() override {
        program.CreateStore({MakeFlight("GLO1", "SBSP", "SBRJ", "10:00", "01:00", "B738/M"),
                             MakeFlight("TAM2", "SBCT", "SBSP", "10:00", "01:30", "A320/M"),
                             MakeFlight("GLO3", "SBGR", "SBSP", "01:00", "00:30", "B737/M")});
        // Written before the window opens, so that the settings are there to be read. The 3 is the
        // number of hours local time lies behind UTC: 10:00 is shown as 07:00.
        program.WriteFile("rpl_zavok.ini", "[Dados]\r\nTexto=3\r\n");
        program.Open();
        form().PageControl1->setCurrentWidget(form().TabSheet4);
    }
    TForm1& form() { return program.form(); }
    QLineEdit& Edit(const char* name) { return Find<QLineEdit>(form(), name); }
    QPushButton& Imprimir() { return Find<QPushButton>(form(), "BitBtn2"); }
    // Goes through the edit and the button as a user would. The tests read the grid right after
    // this call, which holds because no test of this fixture turns off program.waitForTasks; with
    // it off, the click returns while the build still runs.
    void Build(const QString& code) {
        Edit("Edit4").setText(code);
        Find<QPushButton>(form(), "BitBtn1").click();
    }

    Program program;
};

TEST_F(Timetable, BuildListsTheAerodromesFlightsByLocalTime) {
    // A mark that the build must clear; without it an empty label would prove nothing.
    Find<QLabel>(form(), "Label5").setText("x");
    Build("SBSP");
    EXPECT_TRUE(program.dialogs.messages.isEmpty());
    EXPECT_TRUE(form().SMDBGrid1->isVisible());
    EXPECT_EQ(form().panelText(2), "Número de vôos encontrados: 3");
    EXPECT_TRUE(Imprimir().isEnabled());
    EXPECT_EQ(Find<QLabel>(form(), "Label5").text(), "");
    // A departure at its eobt, arrivals at eobt + eet, three hours behind UTC.
    EXPECT_EQ(Column(form(), "Horario"), (QStringList{"07:00", "08:30", "22:30"}));
    // TAM2 arrives at 10:00 + 01:30 = 11:30, shown as 08:30. GLO3 arrives at 01:30, which three
    // hours back wraps past midnight to 22:30, so it comes last although its UTC time is the
    // earliest.
    EXPECT_EQ(Column(form(), "voo"), (QStringList{"GLO1", "TAM2", "GLO3"}));
    // Titles and widths are compared by position, so the order of the core layout is also the
    // order of the grid's columns.
    const auto layout = rpl::TimetableLayout();
    for (std::size_t i = 0; i < layout.size(); ++i) {
        EXPECT_EQ(Titles(form())[int(i)], layout[i].field);
        EXPECT_EQ(form().SMDBGrid1->columnWidth(int(i)), layout[i].width) << layout[i].field;
    }
}

// A successful build comes first, so that there are rows, a count and an enabled button for a
// refusal to spoil. The cases run one after the other on that same result.
TEST_F(Timetable, RefusalsKeepThePreviousResultAndPutTheFocusInEdit4) {
    Build("SBSP");
    const QString panel = form().panelText(2);
    const struct {
        QString code;
        QString message;
    } cases[] = {
        {"", rpl::kNoAerodromeText},
        {"SB", rpl::kUnknownAerodromeText},
        {"SBGR", rpl::kUnknownAerodromeText},  // only ever a departure
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        program.dialogs.messages.clear();
        // The focus is put elsewhere first, so that finding it in Edit4 afterwards is the work of
        // the refusal.
        Find<QPushButton>(form(), "BitBtn1").setFocus();
        Build(c.code);
        EXPECT_EQ(program.dialogs.messages, QStringList{c.message});
        EXPECT_EQ(QApplication::focusWidget(), &Edit("Edit4"));
        // Still the three rows of SBSP: a refused code neither empties the shared result nor
        // replaces it.
        EXPECT_EQ(form().ADOQuery1().rowCount(), 3u);
        EXPECT_TRUE(form().SMDBGrid1->isVisible());
        EXPECT_EQ(form().panelText(2), panel);
        EXPECT_TRUE(Imprimir().isEnabled());
    }
}

TEST_F(Timetable, ImprimirIsEnabledExactlyWhenTheTimetableHasRows) {
    auto& days = Find<RadioGroup>(form(), "radiogroup1");
    // The seventh digit, Sunday's, is 0, so this build is accepted but finds nothing. Unlike a
    // refusal, an empty result hides the grid and disables the button.
    days.setItemIndex(int(rpl::TimetableDay::Dom));  // every flight flies 1234500
    Build("SBSP");
    EXPECT_FALSE(Imprimir().isEnabled());
    EXPECT_FALSE(form().SMDBGrid1->isVisible());
    EXPECT_EQ(form().panelText(2), rpl::kNoResultsText);
    days.setItemIndex(int(rpl::TimetableDay::All));
    Build("SBSP");
    EXPECT_TRUE(Imprimir().isEnabled());
    // A search leaves it as it was.
    form().PageControl1->setCurrentIndex(0);
    // No flight matches this text, so the shared result becomes empty while the button stays
    // enabled: its state follows the last build, not the rows now held.
    Edit("Edit1").setText("XXX");
    Find<QPushButton>(form(), "BitBtn4").click();
    EXPECT_EQ(form().ADOQuery1().rowCount(), 0u);
    EXPECT_TRUE(Imprimir().isEnabled());
}

TEST_F(Timetable, EnterInTheFilterEditsRunsTheBuildWithThem) {
    Edit("Edit4").setText("SBSP");
    // Typed in lower case, it must still find the GLO flights.
    Type(Edit("Edit9"), "glo");
    QTest::keyClick(&Edit("Edit9"), Qt::Key_Return);
    EXPECT_EQ(Column(form(), "voo"), (QStringList{"GLO1", "GLO3"}));
    // Edit9 still holds its text, so both filters apply: GLO1 flies a B738 and drops out, and GLO3
    // with its B737 stays.
    Type(Edit("Edit8"), "737");
    // Qt reports the numeric keypad's Enter as a key of its own, distinct from Return, so both
    // need a check.
    QTest::keyClick(&Edit("Edit8"), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Column(form(), "voo"), QStringList{"GLO3"});
    // A weekday stands alone: the filters are not applied with it.
    Find<RadioGroup>(form(), "radiogroup1").setItemIndex(int(rpl::TimetableDay::Seg));
    // With the filters still filled in, one row would mean that they were applied; all three
    // flights fly on Monday, so three rows show that they were not.
    QTest::keyClick(&Edit("Edit4"), Qt::Key_Return);
    EXPECT_EQ(form().ADOQuery1().rowCount(), 3u);
}

// Only GLO1 touches SBRJ, arriving at 10:00 + 01:00 = 11:00. The stored hora is in UTC: the offset
// of three hours belongs to the display and must not reach the store.
TEST_F(Timetable, MontaFillsHoraAloneLeavingTheWindowAsItWas) {
    // A text no build would write, so that any change of the panel shows.
    form().SetPanel(2, "antes");
    Edit("Edit4").setText("SBRJ");
    Find<QPushButton>(form(), "BitBtn9").click();
    EXPECT_EQ(program.OpenStore().QueryText("SELECT hora FROM cs WHERE voo = 'GLO1'"),
              "1899-12-30 11:00:00");
    // The two flights that do not touch SBRJ keep a null hora.
    EXPECT_EQ(program.OpenStore().QueryInt("SELECT count(*) FROM cs WHERE hora IS NOT NULL"), 1);
    EXPECT_EQ(form().panelText(2), "antes");
    EXPECT_FALSE(form().SMDBGrid1->isVisible());
    EXPECT_TRUE(Find<QPushButton>(form(), "BitBtn9").isEnabled());
    EXPECT_TRUE(program.dialogs.messages.isEmpty());
}

TEST_F(Timetable, ImprimirOpensTheReportsPreviewWithoutBlocking) {
    // No build has run yet, so the button is enabled by hand to reach the click that finds no
    // report form.
    Imprimir().setEnabled(true);
    Imprimir().click();
    ASSERT_EQ(program.dialogs.errors.size(), 1) << "no report form yet";
    // The report form reads the same shared result as the window, so it sees each new build
    // without being handed the rows again.
    TForm2 form2(form().sharedResult());
    form().SetReportForm(&form2);
    Build("SBSP");
    Imprimir().click();
    QPrintPreviewDialog* preview = form2.preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    // A modal preview would hold up the click, and the lines after it would not run until somebody
    // closed it.
    EXPECT_FALSE(preview->isModal());
    auto* pages = preview->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->pageCount(), 1);
    // A second click draws the rows the result holds now, in the same preview.
    QSignalSpy painted(preview, &QPrintPreviewDialog::paintRequested);
    Imprimir().click();
    EXPECT_EQ(form2.preview(), preview);
    EXPECT_EQ(painted.count(), 1);
    // Still the single error of the first click: once a report form is set, printing adds none.
    EXPECT_EQ(program.dialogs.errors.size(), 1);
    preview->close();
}

// The window and its report form start without the system's print support: a printer loads its
// plugin (and asks CUPS for the default printer), so the form makes one at its first preview.
TEST_F(Timetable, ThePrintSupportIsLoadedByTheFirstPreviewOnly) {
    // Reads the list of files mapped into this process, which Linux keeps under /proc, and looks
    // for the folder of Qt's print support plugins. A plugin counts as loaded once its library is
    // mapped.
    const auto loaded = [] {
        std::ifstream maps("/proc/self/maps");
        const std::string text((std::istreambuf_iterator<char>(maps)),
                               std::istreambuf_iterator<char>());
        return text.find("/printsupport/") != std::string::npos;
    };
    // A loaded plugin stays in the process, so after any earlier preview the check before the
    // click could not hold. The test says something only when it runs first or in a process of its
    // own.
    if (loaded()) GTEST_SKIP() << "an earlier test of this process loaded it";
    TForm2 form2(form().sharedResult());
    form().SetReportForm(&form2);
    Build("SBSP");
    // Checked after both forms exist and a build has run, so none of these steps may create a
    // printer.
    EXPECT_FALSE(loaded());
    Imprimir().click();
    ASSERT_NE(form2.preview(), nullptr);
    EXPECT_TRUE(loaded()) << "no print support plugin installed: nothing shown";
    form2.preview()->close();
}

TEST_F(Timetable, TheReportIsTitledByWhatTheGridHolds) {
    TForm2 form2(form().sharedResult());
    form().SetReportForm(&form2);
    Build("SBSP");
    Imprimir().click();
    ASSERT_NE(form2.preview(), nullptr);
    // The title joins the code typed with the aerodrome's full name.
    EXPECT_EQ(form2.QuickRep1().title(), "Aeródromo: SBSP - Sao Paulo Congonhas Airport");
    // A search leaves "Imprimir" as it was; printed, it is titled as the search it is.
    form().PageControl1->setCurrentWidget(form().TabSheet1);
    Find<QLineEdit>(form(), "Edit1").setText("GLO");
    Find<QPushButton>(form(), "BitBtn4").click();
    ASSERT_EQ(form().ADOQuery1().rowCount(), 2u);
    // The timetable page is in front again, yet the title must be the search's: it belongs to the
    // result held and not to the page shown.
    form().PageControl1->setCurrentWidget(form().TabSheet4);
    Imprimir().click();
    EXPECT_EQ(form2.QuickRep1().title(), "Pesquisa por voo: GLO");
    // A result made without a title (the arrival aerodromes) prints none.
    Find<QPushButton>(form(), "BitBtn17").click();
    Imprimir().click();
    // An empty title also shows that the one of the search before it does not linger in the
    // report.
    EXPECT_EQ(form2.QuickRep1().title(), "");
    form2.preview()->close();
}

// The banner says which time the rows' times are in, as they were made: a change of the offset
// or of the mode afterwards does not relabel them.
TEST_F(Timetable, TheReportSaysWhichTimeItsRowsAreIn) {
    TForm2 form2(form().sharedResult());
    form().SetReportForm(&form2);
    // fuso counts hours behind UTC, so its sign is turned round in the note: 3 gives UTC−3 and -2
    // gives UTC+2, while 0 gives plain UTC. The minus is the typographic sign U+2212, not a
    // hyphen. In aerodrome mode the offset is not mentioned.
    const struct {
        int fuso;
        bool aerodrome;
        const char* note;
    } cases[] = {
        {3, false, "voos regulares em hora local (UTC\u22123)"},
        {-2, false, "voos regulares em hora local (UTC+2)"},
        {0, false, "voos regulares em hora local (UTC)"},
        {3, true, "voos regulares na hora local de cada aeródromo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        form().setFuso(c.fuso);
        form().setAerodromeTime(c.aerodrome);
        form().PageControl1->setCurrentWidget(form().TabSheet4);
        Build("SBSP");
        // Both settings change between build and print. A note made from the settings of the
        // moment would speak of seven hours or of the other mode, and each case would fail.
        form().setFuso(7);
        form().setAerodromeTime(!c.aerodrome);
        Imprimir().click();
        ASSERT_NE(form2.preview(), nullptr);
        EXPECT_EQ(form2.QuickRep1().timeNote(), c.note);
    }
    form2.preview()->close();
}

// The preview speaks Portuguese: its title and every command of its tool bar.
TEST_F(Timetable, ThePreviewsTitleAndCommandsArePortuguese) {
    TForm2 form2(form().sharedResult());
    form().SetReportForm(&form2);
    Build("SBSP");
    Imprimir().click();
    QPrintPreviewDialog* preview = form2.preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), "Visualizar impressão");
    QStringList texts;
    // Actions without a text, such as separators, are left out, so the joined list in a failure
    // message stays readable.
    for (QAction* action : preview->findChildren<QAction*>())
        if (!action->text().isEmpty()) texts << action->text();
    // These are the texts Qt gives the dialog's actions by itself; finding one means that a
    // command was left untranslated.
    for (const char* english :
         {"Next page", "Previous page", "First page", "Last page", "Fit width", "Fit page",
          "Zoom in", "Zoom out", "Portrait", "Landscape", "Show single page", "Show facing pages",
          "Show overview of all pages", "Print", "Page setup", "Close"})
        EXPECT_FALSE(texts.contains(english)) << english;
    // The absence of English alone would also hold for a dialog with no actions, so a few
    // translated texts must be present too.
    for (const char* portuguese : {"Próxima página", "Imprimir", "Configurar página", "Ampliar"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(portuguese)))
            << portuguese << " in " << texts.join(", ").toStdString();
    preview->close();
}

TEST_F(Timetable, TheReportFormAndTheWindowMayGoInEitherOrder) {
    {
        // This form is destroyed at the end of the block while the window still has it as its
        // report form. The window must drop its pointer then, or the click below would use a dead
        // object.
        TForm2 gone(form().sharedResult());
        form().SetReportForm(&gone);
    }
    Build("SBSP");
    Imprimir().click();
    EXPECT_EQ(program.dialogs.errors, QStringList{"O relatório não está disponível"})
        << "a report form that went is forgotten";
    // Taken while the window exists; after CloseWindow the form may no longer be asked.
    const std::size_t rows = form().ADOQuery1().rowCount();
    ASSERT_GT(rows, 0u);
    // Not set as the window's report form: it shares only the result, and that share is what must
    // keep the rows alive.
    TForm2 form2(form().sharedResult());
    program.CloseWindow();
    ASSERT_NE(form2.QuickRep1().rows(), nullptr);
    EXPECT_EQ(form2.QuickRep1().rows()->rowCount(), rows) << "the rows outlive the window";
    // Declared before the writer, so the writer is destroyed and its file closed before the folder
    // goes.
    rpl::testing::TempDir dir;
    QPdfWriter pdf(QString::fromStdString((dir / "relatorio.pdf").string()));
    EXPECT_TRUE(form2.QuickRep1().Print(pdf));
}

// The busiest aerodrome's timetable: the grid shows its first rows, in their final order, while
// the rest still come; the count once all are in; hora written for the aerodrome's flights.
TEST(LongTimetable, TheGridFillsAsTheRowsComeThenHoraIsWritten) {
    // Large enough that the rows arrive over several paints; with a few rows the grid could go
    // from empty to full at once, and no partial paint would be seen.
    constexpr int kFlights = 60000;
    Program program;
    program.CreateStore();
    {
        // Every flight touches SBCT: an odd linha departs from it and an even one arrives. The
        // products scatter the times: linha 5 gets hour 35 % 24 = 11 and minute 65 % 60 = 5, so
        // 11:05. The store is closed at the end of the block, before the window opens.
        rpl::Store store = program.OpenStore();
        rpl::testing::AddFlight(store, {.voo = "GLO1", .dep = "SBCT", .dest = "SBSP"});
        rpl::testing::CopyFirstFlight(store, kFlights);
        // Half arrive, at times around the clock in no stored order.
        store.Execute(
            "UPDATE cs SET voo = 'GLO' || linha, eobt = printf('1899-12-30 %02d:%02d:00', "
            "(linha * 7) % 24, (linha * 13) % 60), dep = CASE WHEN linha % 2 THEN 'SBCT' ELSE "
            "'SBRJ' END, dest = CASE WHEN linha % 2 THEN 'SBSP' ELSE 'SBCT' END");
    }
    program.WriteFile("rpl_zavok.ini", "[Dados]\r\nTexto=3\r\n");
    TForm1& form = program.Open();
    form.PageControl1->setCurrentWidget(form.TabSheet4);
    QTableView& grid = Find<QTableView>(form, "SMDBGrid1");
    form.SetPanel(2, "antes");
    // What one paint of the grid found: the number of rows, the text in column 1 of the first row
    // and the panel's text.
    struct Seen {
        int rows;
        QString first, panel;
    };
    std::vector<Seen> paints;
    // The grid is painted while the click below waits for the build, so the states in between can
    // only be caught from inside a paint. The watch is declared after paints and is destroyed
    // before it, since its callback writes there.
    PaintWatch watch(grid.viewport(), [&] {
        const int rows = grid.model()->rowCount();
        paints.push_back({rows, rows > 0 ? grid.model()->index(0, 1).data().toString() : QString(),
                          form.panelText(2)});
    });
    Find<QLineEdit>(form, "Edit4").setText("SBCT");
    Find<QPushButton>(form, "BitBtn1").click();
    ASSERT_EQ(grid.model()->rowCount(), kFlights);
    const rpl::ResultSet& rows = form.ADOQuery1();
    // ASSERT stops at the first pair out of order instead of reporting thousands.
    for (std::size_t r = 1; r < rows.rowCount(); ++r)
        ASSERT_LE(rows.value(r - 1, "Horario"), rows.value(r, "Horario")) << r;
    // The first paint with some rows but not all of them, taken while the build was still running.
    const auto partial = std::find_if(paints.begin(), paints.end(), [&](const Seen& s) {
        return s.rows > 0 && s.rows < kFlights;
    });
    ASSERT_NE(partial, paints.end()) << "the grid painted no rows before the timetable ended";
    // The first row of the partial grid is also the first of the finished one, so later rows were
    // added below it and nothing had to be sorted into place above.
    EXPECT_EQ(partial->first, grid.model()->index(0, 1).data().toString());
    EXPECT_EQ(partial->panel, "antes");
    EXPECT_EQ(form.panelText(2), QString::fromStdString(rpl::FoundText(kFlights)));
    rpl::Store store = program.OpenStore();
    // Since every flight touches SBCT, none may be left without hora.
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM cs WHERE hora IS NULL"), 0);
    // A departure's hora is its eobt unchanged. IS NOT also counts a null as different, which <>
    // would let pass.
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM cs WHERE dep = 'SBCT' AND hora IS NOT eobt"), 0);
}

// The build runs on a thread of its own: cancelled before its first statement or while its write
// of hora waits for another writer, it leaves the store as it was and shows no rows; let run, it
// writes hora.
TEST(LongTimetable, ACancelledBuildLeavesTheStoreAsItWasAndAFinishedOneWritesHora) {
    Program program;
    program.CreateStore();
    {
        rpl::Store store = program.OpenStore();
        rpl::testing::AddFlight(store, {.voo = "GLO1", .dep = "SBCT", .dest = "SBSP"});
        rpl::testing::CopyFirstFlight(store, 20000);
    }
    TForm1& form = program.Open();
    // From here a click returns while its build still runs, so that Cancelar can be clicked;
    // Settle then waits for the end.
    program.waitForTasks = false;
    const std::string before = rpl::testing::DumpStore(program.OpenStore());
    const QString cancelled = "Operação cancelada; nada foi alterado.";
    form.PageControl1->setCurrentWidget(form.TabSheet4);
    Find<QLineEdit>(form, "Edit4").setText("SBSP");
    QPushButton& build = Find<QPushButton>(form, "BitBtn1");
    QPushButton& cancelar = Find<QPushButton>(form, "Cancelar");
    for (int at = 0; at < 2; ++at) {
        SCOPED_TRACE(at == 0 ? "at once" : "while the write of hora waits");
        program.dialogs.messages.clear();
        // Lives through the whole round, so that its lock lasts until the ROLLBACK below.
        std::optional<rpl::Store> other;
        if (at == 1) {
            other = program.OpenStore();
            // Takes SQLite's write lock at once, though nothing is written. Other connections can
            // still read, but a write has to wait.
            other->ExecuteScript("BEGIN IMMEDIATE");
        }
        build.click();
        EXPECT_FALSE(build.isEnabled());
        EXPECT_TRUE(cancelar.isVisible());
        if (at == 1) {
            // The rows are read beside the other writer; hora waits for its lock.
            WaitFor([&] { return form.SMDBGrid1->model()->rowCount() > 0; }, "showing rows");
        }
        cancelar.click();
        program.Settle();
        EXPECT_EQ(program.dialogs.messages, QStringList{cancelled});
        EXPECT_EQ(program.dialogs.errors, QStringList{});
        // Frees the lock, without which the build after the loop could not write hora.
        if (other) other->ExecuteScript("ROLLBACK");
        EXPECT_EQ(rpl::testing::DumpStore(program.OpenStore()), before);
        // In the second round rows were already shown, so the cancellation has to take them away
        // again.
        EXPECT_EQ(form.SMDBGrid1->model()->rowCount(), 0);
        EXPECT_TRUE(build.isEnabled());
        EXPECT_FALSE(cancelar.isVisible());
    }
    // The same window builds again after two cancellations, so neither may leave a stop request or
    // a lock behind.
    build.click();
    program.Settle();
    EXPECT_TRUE(program.dialogs.errors.isEmpty());
    EXPECT_EQ(form.SMDBGrid1->model()->rowCount(), 20000);
    // count(hora) skips nulls, so the full number means that every flight was written.
    EXPECT_EQ(program.OpenStore().QueryInt("SELECT count(hora) FROM cs"), 20000);
}

}  // namespace
}  // namespace rpl::app::testing
