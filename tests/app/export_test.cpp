// The timetable export page: the build of every arrival aerodrome, the insert statements in
// Memo1 and their save through the save dialog.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "app/result_grid.h"
#include "app/support/window.h"
#include "core/output/timetable_export.h"
#include "core/queries/timetable.h"
#include "core/store/columns.h"

namespace rpl::app::testing {
namespace {

class Export : public ::testing::Test {
  protected:
    void Open(const std::vector<Flight>& flights) {
        program.CreateStore(flights);
        program.Open();
        // Panel 0 as it stands after opening; tests where nothing may change compare against it.
        startPanel = form().panelText(0);
    }
    TForm1& form() { return program.form(); }
    QPushButton& Button(const char* name) { return Find<QPushButton>(form(), name); }
    // Counts in the store itself, not in the rows the grid happens to show.
    std::int64_t TimetableRows() {
        return program.OpenStore().QueryInt("SELECT count(*) FROM timetable");
    }

    Program program;
    QString startPanel;
};

// A flight with its two ends set and the other fields at their defaults, so it has no number of
// its own.
Flight Between(const std::string& dep, const std::string& dest) {
    return {.dep = dep, .dest = dest};
}

TEST_F(Export, BuildShowsTheLastAerodromesTimetable) {
    Open({Between("SBRJ", "SBSP"), Between("SBSP", "SBCT"), Between("SBCT", "ABC")});
    Button("BitBtn14").click();
    EXPECT_TRUE(program.dialogs.errors.isEmpty());
    // ABC, SBCT, SBSP: the short code is counted but gets no timetable.
    EXPECT_EQ(Find<QLabel>(form(), "Label17").text(), "Número de registros encontrados :3");
    // The last aerodrome in order is SBSP, with two rows: the flight to SBCT at 10:00 and the
    // arrival from SBRJ at 11:00.
    EXPECT_EQ(form().panelText(0), "2");
    EXPECT_EQ(Column(form(), "Horario"), (QStringList{"10:00", "11:00"}));
    EXPECT_EQ(Column(form(), "dest"), (QStringList{"SBCT", "SBSP"}));
    EXPECT_EQ(Titles(form())[0], rpl::TimetableLayout()[0].field);
    EXPECT_TRUE(form().SMDBGrid1->isVisible());
    EXPECT_EQ(Find<QLabel>(form(), "Label5").text(), "Número de vôos encontrados :2");
    EXPECT_TRUE(Button("BitBtn2").isEnabled());
    // A flight counts at both its ends where these have a timetable. SBCT has the arrival from
    // SBSP and the departure to ABC, SBSP has its two rows, and 2 + 2 = 4. SBRJ is nobody's
    // destination and gets none.
    EXPECT_EQ(TimetableRows(), 4);
    EXPECT_TRUE(Button("BitBtn14").isEnabled());
}

TEST_F(Export, CancelarStopsTheBuildWhileItsStatementRunsAndNothingChanges) {
    Open({Between("SBRJ", "SBSP")});
    {
        // Enough flights to many aerodromes that the build paints the window meanwhile.
        rpl::Store store = program.OpenStore();
        rpl::testing::CopyFirstFlight(store, 30000);
        // Spreads the copies over up to 26 x 26 = 676 codes. Row 30 gives 30 % 26 = 4, an E, and
        // 30 / 26 % 26 = 1, a B, so SBEB.
        store.Execute(
            "UPDATE cs SET dest = 'SB' || char(65 + linha % 26) || "
            "char(65 + linha / 26 % 26)");
    }
    // Taken after the rows are prepared and before the build, so the comparison below covers the
    // build alone.
    const std::string before = rpl::testing::DumpStore(program.OpenStore());
    const QString label = Find<QLabel>(form(), "Label17").text();
    bool shown = false;
    // Queued before the click and run once the build lets the window handle events. Visibility has
    // to be noted here, as the button is hidden again when the build ends; if the timer came too
    // late, shown would stay false and the test would fail.
    QTimer::singleShot(0, &form(), [&] {
        shown = Button("Cancelar").isVisible();
        Button("Cancelar").click();
    });
    Button("BitBtn14").click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(program.dialogs.messages, QStringList{"Operação cancelada; nada foi alterado."});
    EXPECT_TRUE(program.dialogs.errors.isEmpty());
    EXPECT_EQ(rpl::testing::DumpStore(program.OpenStore()), before);
    // count(hora) skips nulls, so 0 means that no flight was left with an hour from the abandoned
    // build.
    EXPECT_EQ(program.OpenStore().QueryInt("SELECT count(hora) FROM cs"), 0);
    EXPECT_EQ(Find<QLabel>(form(), "Label17").text(), label);
    EXPECT_EQ(form().panelText(0), startPanel);
    EXPECT_FALSE(Button("Cancelar").isVisible());
    EXPECT_TRUE(Button("BitBtn14").isEnabled());
}

TEST_F(Export, BuildOfAnEmptyStoreChangesNothing) {
    Open({});
    Button("BitBtn14").click();
    // The label still shows its initial caption, so the build did not write a count, not even 0.
    EXPECT_EQ(Find<QLabel>(form(), "Label17").text(), "Label17");
    EXPECT_EQ(form().panelText(0), startPanel);
    EXPECT_FALSE(form().SMDBGrid1->isVisible());
    EXPECT_EQ(TimetableRows(), 0);
}

TEST_F(Export, ExportAppendsTheStatementsToMemo1AndCountsThem) {
    Open({Between("SBRJ", "SBSP")});
    // Exported before any build, while timetable is empty: the page still reports a count, of 0.
    Button("BitBtn15").click();
    EXPECT_TRUE(form().TabSheet8->Memo1->isVisible()) << "shown even for an empty table";
    EXPECT_EQ(form().TabSheet8->Memo1->toPlainText(), "");
    EXPECT_EQ(program.dialogs.messages, QStringList{"exportados 0"});
    Button("BitBtn14").click();
    Button("BitBtn15").click();
    Button("BitBtn15").click();
    // The expected text comes from the core's own export, so this test checks how the page passes
    // it on, not its wording. The single flight gives one statement, for SBSP; SBRJ has no
    // arrivals.
    const std::vector<std::string> statements = rpl::ExportTimetable(program.OpenStore());
    ASSERT_EQ(statements.size(), 1u);
    QStringList expected;
    // Two exports in a row leave the statement twice, since the second adds to the text and does
    // not replace it.
    for (int pass = 0; pass < 2; ++pass)
        for (const std::string& s : statements) expected << QString::fromStdString(s);
    EXPECT_EQ(form().TabSheet8->Memo1->toPlainText().split('\n'), expected);
    // mid(1) skips the "exportados 0" of the export before the build.
    EXPECT_EQ(program.dialogs.messages.mid(1), (QStringList{"exportados 1", "exportados 1"}));
    EXPECT_TRUE(Button("BitBtn15").isEnabled());
}

TEST_F(Export, AnExportCancelledAfterItsFirstLinesTakesThemOutOfMemo1Again) {
    Open({Between("SBRJ", "SBSP")});
    // Enough timetable rows for many blocks of text on their way to Memo1.
    {
        // The rows go straight into the table without a build. The block ends the life of this
        // store before the export starts.
        rpl::Store store = program.OpenStore();
        store.Execute(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
            "INSERT INTO timetable (localidade, voo) SELECT 'SB' || (i % 97), 'GLO' || i FROM n");
    }
    QPlainTextEdit& memo = *form().TabSheet8->Memo1;
    const QString earlier = "INSERT INTO x VALUES ('antes');";
    memo.setPlainText(earlier);
    // Lets the click return while the export is still running, so the test can act in the middle
    // of it. From here on the test has to call Settle itself before it looks at results.
    program.waitForTasks = false;
    Button("BitBtn15").click();
    // The window takes the blocks one by one: the export waits for it, so it is still running.
    WaitFor([&] { return memo.blockCount() > 1; }, "adding lines");
    // Guards the test's own premise: a finished export would leave nothing to cancel.
    EXPECT_TRUE(program.Tasks().running());
    Button("Cancelar").click();
    program.Settle();
    EXPECT_EQ(program.dialogs.messages, QStringList{"Operação cancelada; nada foi alterado."});
    // The lines already added are gone, while the text from before the export is untouched.
    EXPECT_EQ(memo.toPlainText(), earlier);
    // Let run, every statement follows the earlier text.
    program.dialogs.messages.clear();
    Button("BitBtn15").click();
    program.Settle();
    EXPECT_EQ(program.dialogs.messages, QStringList{"exportados 40000"});
    // One block for the earlier line and one for each of the 40000 statements.
    EXPECT_EQ(memo.blockCount(), 40001);
    EXPECT_EQ(memo.document()->firstBlock().text(), earlier);
}

// Far more text than the edit holds brought the window down: past the page's limit the export
// stops with a message, and Memo1 keeps what it held before.
TEST_F(Export, AnExportPastMemo1sLimitStopsAndAddsNothing) {
    Open({Between("SBRJ", "SBSP")});
    Button("BitBtn14").click();
    const std::vector<std::string> statements = rpl::ExportTimetable(program.OpenStore());
    ASSERT_EQ(statements.size(), 1u);
    ExportPage& page = *form().TabSheet8;
    // Room for one and a half statements. With a statement of 100 bytes the limit is 150: the
    // first export fits, and the second would reach 200. The text already in Memo1 therefore
    // counts towards the limit.
    page.memoLimit = statements[0].size() * 3 / 2;
    Button("BitBtn15").click();
    EXPECT_EQ(program.dialogs.messages, QStringList{"exportados 1"});
    const QString first = page.Memo1->toPlainText();
    EXPECT_EQ(first, QString::fromStdString(statements[0]));
    Button("BitBtn15").click();
    // The list still holds just the first export's message.
    EXPECT_EQ(program.dialogs.messages, QStringList{"exportados 1"}) << "no count for a stop";
    ASSERT_EQ(program.dialogs.errors.size(), 1);
    // The error box points to the command-line export, which writes to a file instead of the edit.
    EXPECT_TRUE(program.dialogs.errors[0].contains("rpl_zavok-cli exportar --saida"))
        << program.dialogs.errors[0].toStdString();
    EXPECT_EQ(page.Memo1->toPlainText(), first);
    EXPECT_TRUE(Button("BitBtn15").isEnabled());
    EXPECT_FALSE(program.Tasks().running());
}

TEST_F(Export, SaveWritesMemo1ThroughTheSaveDialog) {
    Open({Between("SBRJ", "SBSP")});
    form().TabSheet8->Memo1->setPlainText("INSERT INTO x VALUES ('ção');\nsegunda");
    // No answer has been queued, so the dialog counts as cancelled; the name it proposed is
    // recorded all the same.
    Button("BitBtn16").click();  // cancelled
    EXPECT_EQ(program.dialogs.proposedNames, QStringList{"timetable.txt"});
    const std::filesystem::path file = program.file("saida.txt");
    program.dialogs.saveAnswers = {QString::fromStdString(file.string())};
    Button("BitBtn16").click();
    // The file has one byte per accented letter (E7 for ç, E3 for ã), not UTF-8, and CR LF after
    // each line, including the last, which had no line break in Memo1. The escape \xE3 ends before
    // the o because o is not a hex digit.
    EXPECT_EQ(program.ReadFile("saida.txt"), "INSERT INTO x VALUES ('\xE7\xE3o');\r\nsegunda\r\n");
    EXPECT_TRUE(program.dialogs.errors.isEmpty());
}

// The save dialog's answer may name the store or its log: the save is refused with the error
// box naming it, and the flights stay.
TEST_F(Export, SaveNeverWritesOverTheStore) {
    Open({Between("SBRJ", "SBSP")});
    form().TabSheet8->Memo1->setPlainText("INSERT INTO x VALUES ('a');");
    // The store file and the two names SQLite derives from it, for the write-ahead log and the
    // rollback journal.
    for (const char* name : {"cs.sss", "cs.sss-wal", "cs.sss-journal"}) {
        SCOPED_TRACE(name);
        // Each round expects exactly one error, so the previous round's has to go first.
        program.dialogs.errors.clear();
        const std::filesystem::path target = program.file(name);
        program.dialogs.saveAnswers = {QString::fromStdString(target.string())};
        Button("BitBtn16").click();
        ASSERT_EQ(program.dialogs.errors.size(), 1);
        EXPECT_TRUE(
            program.dialogs.errors.front().contains(QString::fromStdString(target.string())))
            << program.dialogs.errors.front().toStdString();
        EXPECT_TRUE(program.dialogs.errors.front().contains("banco de dados"));
        // Reading the store again shows that it still opens and holds its flight after the refused
        // save.
        EXPECT_EQ(program.OpenStore().QueryInt("SELECT count(*) FROM cs"), 1);
    }
    // The refusal must not leave a new file behind either: SQLite would take one of this name for
    // the store's journal.
    EXPECT_FALSE(std::filesystem::exists(program.file("cs.sss-journal")));
}

}  // namespace
}  // namespace rpl::app::testing
