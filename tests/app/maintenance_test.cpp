// The maintenance page: the bulk import, the single-file load and the download as long work
// (progress, a painting window, no second start), and the two statistics views; the totals page.
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QTime>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

#include <fstream>

#include "app/pages/maintenance_page.h"
#include "app/pages/totals_page.h"
#include "app/result_grid.h"
#include "app/support/window.h"
#include "core/acquisition/carrier_set.h"
#include "core/acquisition/download.h"
#include "support/carrier_lines.h"
#include "support/closed_port.h"
#include "support/silent_server.h"

namespace rpl::app::testing {
namespace {

using rpl::testing::CarrierText;

// The 33 carrier files in dir/rpl, one flight each; the GLO file (guarded) has a bad line too.
void WriteCarrierSet(const std::filesystem::path& dir) {
    // With one good flight from each file and the bad line of GLO-CS.TXT, a full import stores 33
    // flights and discards 1 line, the figures the tests expect. Each stream is a temporary,
    // closed at the end of its statement, so the files are complete before the window reads them.
    std::filesystem::create_directories(dir / "rpl");
    for (const rpl::Carrier& c : rpl::ImportList())
        std::ofstream(dir / "rpl" / c.name, std::ios::binary)
            << (c.name == "GLO-CS.TXT" ? CarrierText(c.name, 2, "01/03/26", 2)
                                       : CarrierText(c.name, 1, "01/03/26"));
}

// Runs the maintenance page against a store and carrier files in the program's own folder. A test
// writes its files, calls Open, clicks and then compares messages, status panels and the store.
// With waitForTasks left on, a click comes back when its task has ended and the result can be read
// on the next line. With it off, the click comes back while the task runs: a WorkGate stops the
// work at a chosen file, and Settle must run before the outcome is read.
class Maintenance : public ::testing::Test {
  protected:
    // The store gets the validity "antes", so a test can tell whether an import replaced it. The
    // two status panels are noted after the start-up has written them, for comparison later.
    void Open(const std::vector<Flight>& flights = {Flight()}, const std::string& server = "") {
        program.CreateStore(flights, "antes");
        if (server.empty())
            program.Open();
        else
            program.Open(server);
        panels = {form().panelText(0), form().panelText(1)};
    }
    TForm1& form() { return program.form(); }
    QPushButton& Button(const char* name) { return Find<QPushButton>(form(), name); }
    // Counts through a store opened for the purpose, so it sees what was really saved rather than
    // what the window shows.
    std::int64_t Flights() { return rpl::CountFlights(program.OpenStore()); }
    void ShowAllFlights() { Button("BitBtn11").click(); }

    Program program;
    // Declared after program because it needs its folder. Members are destroyed in reverse order,
    // so it also goes before program does.
    WorkingFolder here{program.dir()};
    std::pair<QString, QString> panels;
};

TEST_F(Maintenance, ImportReplacesTheFlightsSumsUpAndEmptiesTheGrid) {
    WriteCarrierSet(program.dir());
    Open();
    ShowAllFlights();
    // The grid must hold a row beforehand, or finding it empty after the import would prove
    // nothing.
    ASSERT_EQ(form().ADOQuery1().rowCount(), 1u);
    Button("BitBtn6").click();
    EXPECT_EQ(program.dialogs.messages,
              QStringList{"Importação concluída: 33 vôos, 1 linha(s) descartada(s)"});
    EXPECT_TRUE(program.dialogs.errors.isEmpty());
    // 33 and not 34: the flight stored by Open is gone.
    EXPECT_EQ(Flights(), 33);
    EXPECT_EQ(rpl::StoredValidity(program.OpenStore()), "01/03/26");
    EXPECT_EQ(form().ADOQuery1().rowCount(), 0u);
    EXPECT_EQ(form().SMDBGrid1->model()->rowCount(), 0);
    // The status bar keeps what the start-up wrote.
    EXPECT_EQ(form().panelText(0), panels.first);
    EXPECT_EQ(form().panelText(1), panels.second);
    EXPECT_TRUE(Button("BitBtn6").isEnabled());
}

TEST_F(Maintenance, AFailedImportNamesTheFileAndChangesNothing) {
    WriteCarrierSet(program.dir());
    std::filesystem::remove(program.dir() / "rpl" / "RSL-CS.TXT");
    Open();
    Button("BitBtn6").click();
    EXPECT_EQ(program.dialogs.errors, QStringList{"RSL-CS.TXT: File not found"});
    EXPECT_TRUE(program.dialogs.messages.isEmpty());
    // The single flight and the validity "antes" both come from Open: nothing read from the other
    // 32 files was kept.
    EXPECT_EQ(Flights(), 1);
    EXPECT_EQ(rpl::StoredValidity(program.OpenStore()), "antes");
    EXPECT_TRUE(Button("BitBtn6").isEnabled());
}

const QString kTaskRunning =
    "ERRO - Outra tarefa está em andamento; aguarde o fim ou clique em Cancelar";
const QString kCloseDuringTask =
    "Uma tarefa está em andamento. Cancelar a tarefa e fechar a janela?";
const QString kCancelled = "Operação cancelada; nada foi alterado.";

TEST_F(Maintenance, DuringTheImportTheWindowAnswersRefusesAnotherTaskAndAsksBeforeClosing) {
    WriteCarrierSet(program.dir());
    Open();
    // Needed to act in the middle of the import. Otherwise the click would not return before the
    // import had ended.
    program.waitForTasks = false;
    // Set up before the click, so that the work cannot run past the second file before the gate
    // exists.
    WorkGate gate(program.Tasks(), 2);
    // A text of the test's own in the panel that shows progress, to see it put back when the task
    // ends.
    form().SetPanel(2, "antes");
    Button("BitBtn6").click();  // returns at once: the import runs on its own thread
    gate.WaitHeld();
    EXPECT_TRUE(form().busy());
    EXPECT_FALSE(Button("BitBtn6").isEnabled());
    EXPECT_TRUE(Button("Cancelar").isVisible());
    EXPECT_EQ(form().panelText(2), "2/33 FLB-CS.TXT");
    // Another task, a search or the import again: refused while this one runs.
    for (const char* other : {"BitBtn4", "BitBtn7", "UpdateFlights"}) Button(other).click();
    // One refusal for each of the three clicks. BitBtn6 is not among them, being disabled while
    // its import runs.
    EXPECT_EQ(program.dialogs.messages, QStringList(3, kTaskRunning));
    // A close asks first; answered no, the window and the import go on.
    program.dialogs.confirmAnswers.push_back(false);
    form().close();
    EXPECT_EQ(program.dialogs.questions, QStringList{kCloseDuringTask});
    EXPECT_TRUE(form().isVisible());
    // Drops the three refusals, so that the check after Settle sees the import's own message
    // alone.
    program.dialogs.messages.clear();
    gate.Release();
    program.Settle();
    EXPECT_EQ(program.dialogs.messages,
              QStringList{"Importação concluída: 33 vôos, 1 linha(s) descartada(s)"});
    EXPECT_EQ(Flights(), 33);
    EXPECT_EQ(form().panelText(2), "antes");
    EXPECT_FALSE(Button("Cancelar").isVisible());
    EXPECT_TRUE(Button("BitBtn6").isEnabled());
    // With no task the window closes without asking.
    form().close();
    // Still the one question from the earlier close.
    EXPECT_EQ(program.dialogs.questions.size(), 1);
    EXPECT_FALSE(form().isVisible());
}

TEST_F(Maintenance, ClosingDuringTheImportCancelsItWaitsForItAndLeavesTheStoreAsItWas) {
    WriteCarrierSet(program.dir());
    Open();
    const std::string before = rpl::testing::DumpStore(program.OpenStore());
    program.waitForTasks = false;
    // Never released by hand in this test: the cancel that follows from closing is enough to let
    // the held work end. If it were not, close would wait for the thread without end.
    WorkGate gate(program.Tasks(), 20);
    Button("BitBtn6").click();
    gate.WaitHeld();
    program.dialogs.confirmAnswers.push_back(true);
    form().close();  // returns once the import's thread has ended
    EXPECT_FALSE(form().isVisible());
    EXPECT_FALSE(program.Tasks().running());
    // The import was at file 20 of 33 when it was stopped, and still no row of the earlier files
    // may remain.
    EXPECT_EQ(rpl::testing::DumpStore(program.OpenStore()), before);
    // The window is going: no box about the cancel.
    EXPECT_TRUE(program.dialogs.messages.isEmpty());
    EXPECT_TRUE(program.dialogs.errors.isEmpty());
}

TEST_F(Maintenance, CancelledAtAnyFileTheImportOrTheLoadLeavesTheStoreAsItWas) {
    WriteCarrierSet(program.dir());
    Open();
    const std::string before = rpl::testing::DumpStore(program.OpenStore());
    program.waitForTasks = false;
    const struct {
        // The files chosen take in both ends. At 33 the last file has already been reported, and a
        // cancel must still undo the whole import. BitBtn8 loads a single file, so 1 is its only
        // place to stop.
        const char* button;
        int at;  // the file whose report the click comes at
    } cases[] = {{"BitBtn6", 1},       {"BitBtn6", 9},        {"BitBtn6", 25}, {"BitBtn6", 33},
                 {"UpdateFlights", 1}, {"UpdateFlights", 33}, {"BitBtn8", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " at " + std::to_string(c.at));
        program.dialogs.messages.clear();
        // A new gate for each case, made before the click and gone before the next case begins.
        WorkGate gate(program.Tasks(), c.at);
        Button(c.button).click();
        gate.WaitHeld();
        Button("Cancelar").click();
        program.Settle();
        EXPECT_EQ(program.dialogs.messages, QStringList{kCancelled});
        EXPECT_TRUE(program.dialogs.errors.isEmpty());
        EXPECT_EQ(rpl::testing::DumpStore(program.OpenStore()), before);
        EXPECT_FALSE(Button("Cancelar").isVisible());
        EXPECT_TRUE(Button(c.button).isEnabled());
    }
}

TEST_F(Maintenance, CancelarEndsTheWaitForAnotherWritersLock) {
    WriteCarrierSet(program.dir());
    Open();
    const std::string before = rpl::testing::DumpStore(program.OpenStore());
    rpl::Store other = program.OpenStore();
    // Takes the write lock at once, without changing anything, and holds it until the ROLLBACK.
    other.ExecuteScript("BEGIN IMMEDIATE");
    program.waitForTasks = false;
    Button("BitBtn6").click();
    // The import waits for the lock: nothing it could report has come yet.
    QElapsedTimer waited;
    waited.start();
    WaitFor([&] { return waited.elapsed() > 100; }, "100 ms on");
    // Still running after 100 ms shows that the import is waiting, and has neither failed at once
    // nor finished.
    EXPECT_TRUE(program.Tasks().running());
    Button("Cancelar").click();
    // The lock is still held here, so it is the click that ends the wait and not the other writer
    // giving way.
    program.Settle();
    // Cancelled, not the other writer's message at the end of the wait.
    EXPECT_EQ(program.dialogs.messages, QStringList{kCancelled});
    EXPECT_EQ(program.dialogs.errors, QStringList{});
    other.ExecuteScript("ROLLBACK");
    EXPECT_EQ(rpl::testing::DumpStore(program.OpenStore()), before);
}

TEST_F(Maintenance, CancelarStopsTheImportOrTheLoadAndLeavesTheStoreAsItWas) {
    WriteCarrierSet(program.dir());
    Open();
    const std::string before = rpl::testing::DumpStore(program.OpenStore());
    QPushButton& cancelar = Button("Cancelar");
    EXPECT_FALSE(cancelar.isVisible());
    for (const char* button : {"BitBtn6", "BitBtn8"}) {
        SCOPED_TRACE(button);
        program.dialogs.messages.clear();
        bool shown = false;
        // The click comes while the work paints its progress.
        QTimer::singleShot(0, &form(), [&] {
            shown = cancelar.isVisible();
            cancelar.click();
        });
        Button(button).click();
        EXPECT_TRUE(shown);
        EXPECT_EQ(program.dialogs.messages, QStringList{"Operação cancelada; nada foi alterado."});
        EXPECT_TRUE(program.dialogs.errors.isEmpty());
        EXPECT_EQ(rpl::testing::DumpStore(program.OpenStore()), before);
        EXPECT_FALSE(cancelar.isVisible());
        EXPECT_TRUE(Button(button).isEnabled());
    }
    // The next import is not stopped by the earlier click.
    program.dialogs.messages.clear();
    Button("BitBtn6").click();
    // The whole set is stored, so the cancel request does not outlive the task it was meant for.
    EXPECT_EQ(Flights(), 33);
}

TEST_F(Maintenance, SingleLoadAddsTheVrgFlights) {
    std::filesystem::create_directories(program.dir() / "rpl");
    std::ofstream(program.dir() / "rpl" / "VRG-CS.TXT", std::ios::binary)
        << CarrierText("VRG-CS.TXT", 2, "01/03/26");
    Open();
    Button("BitBtn8").click();
    Button("BitBtn8").click();
    // 1 flight from Open and 2 from each click: 1 + 2 + 2 = 5. The load adds to the store, and
    // loading the same file again adds its flights again.
    EXPECT_EQ(Flights(), 5);
    EXPECT_TRUE(program.dialogs.errors.isEmpty());
    EXPECT_TRUE(Button("BitBtn8").isEnabled());
    std::filesystem::remove(program.dir() / "rpl" / "VRG-CS.TXT");
    Button("BitBtn8").click();
    ASSERT_EQ(program.dialogs.errors.size(), 1);
    EXPECT_TRUE(program.dialogs.errors[0].endsWith("File not found"))
        << program.dialogs.errors[0].toStdString();
    // The failed load takes nothing away from the five already there.
    EXPECT_EQ(Flights(), 5);
    EXPECT_TRUE(Button("BitBtn8").isEnabled());
}

TEST_F(Maintenance, ADownloadWithoutTheServerSaysAConnectionIsNeeded) {
    // A port where nothing listens, so the connection fails without any outside server.
    const int port = rpl::testing::ClosedPort();
    Open({}, "http://127.0.0.1:" + std::to_string(port));
    bool ran = false, cancelShown = false;
    QTimer::singleShot(0, &form(), [&] {
        // Without this flag, a timer that never fired could not be told from a button that stayed
        // hidden.
        ran = true;
        cancelShown = Button("Cancelar").isVisible();  // the download can be stopped too
    });
    Button("BitBtn7").click();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(cancelShown);
    // The server tried is named, so a pilot who is online knows the fault is not the machine's.
    EXPECT_EQ(program.dialogs.messages,
              QStringList{QString::fromUtf8(rpl::kNoConnection.data(), rpl::kNoConnection.size()) +
                          "\nServidor tentado: http://127.0.0.1:" + QString::number(port)});
    EXPECT_TRUE(program.dialogs.errors.isEmpty());
    EXPECT_TRUE(Button("BitBtn7").isEnabled());
    // The test makes no such folder itself. It is there although no file could be fetched.
    EXPECT_TRUE(std::filesystem::is_directory(program.dir() / "rpl"));
}

TEST_F(Maintenance, AnOffsetChangedDuringATaskReadsTheResultAgainOnceTheTaskHasEnded) {
    // A download that waits on a server that never answers, while a search's rows are shown.
    rpl::testing::SilentServer silent;
    ASSERT_TRUE(silent.ok());
    Open({Flight()}, silent.Url());
    ShowAllFlights();
    ASSERT_EQ(form().ADOQuery1().rowCount(), 1u);
    // The departure as shown before the offset changes. The expected time is worked out from it,
    // not from the flight's stored text.
    const QTime before = QTime::fromString(Column(form(), "eobt").value(0), "hh:mm");
    ASSERT_TRUE(before.isValid());
    program.waitForTasks = false;
    {
        // The gate lasts only for this block. Once it is gone the download moves on to wait for
        // the silent server, and is still running when the offset changes.
        WorkGate gate(program.Tasks(), 1);
        Button("BitBtn7").click();
        gate.WaitHeld();
    }
    form().PageControl1->setCurrentWidget(form().TabSheet3);
    auto& edit5 = Find<QLineEdit>(form(), "Edit5");
    // Selects the old text so that the 3 replaces it and is not added to it.
    edit5.selectAll();
    QTest::keyClicks(&edit5, "3");
    form().PageControl1->setCurrentWidget(form().TabSheet1);  // leaving Edit5
    QCoreApplication::processEvents();
    EXPECT_TRUE(program.dialogs.messages.isEmpty()) << "an offset is no second task";
    Button("Cancelar").click();
    program.Settle();
    // The reading again is a search of its own, started once the download has ended.
    const QString expected = before.addSecs(-3 * 3600).toString("hh:mm");
    // The new search starts by itself some time after the download ends, so the test waits for the
    // value. value(0) gives an empty string if the column has no rows at that moment.
    WaitFor([&] { return Column(form(), "eobt").value(0) == expected; },
            "the result read again at the new offset");
    program.Settle();
    EXPECT_EQ(program.dialogs.messages,
              QStringList{"Download cancelado; os arquivos baixados antes foram mantidos."});
}

TEST_F(Maintenance, CancelarStopsADownloadThatWaitsForTheServer) {
    // A server that takes the connection and never answers.
    rpl::testing::SilentServer silent;
    ASSERT_TRUE(silent.ok());
    std::filesystem::create_directories(program.dir() / "rpl");
    // A file from an earlier download, with a text that shows whether the cancelled one touched
    // it.
    std::ofstream(program.dir() / "rpl" / "ACA-CS.TXT", std::ios::binary) << "antes";
    Open({}, silent.Url());
    program.waitForTasks = false;
    {
        // Held at the first file just long enough to read the progress. Leaving the block lets the
        // request go out.
        WorkGate gate(program.Tasks(), 1);
        Button("BitBtn7").click();
        gate.WaitHeld();
        EXPECT_EQ(form().panelText(2), "1/33 ACA-CS.TXT");
    }
    // The request is sent and nothing comes back: the click ends the wait.
    Button("Cancelar").click();
    program.Settle();
    EXPECT_EQ(program.dialogs.messages,
              QStringList{"Download cancelado; os arquivos baixados antes foram mantidos."});
    EXPECT_TRUE(program.dialogs.errors.isEmpty());
    EXPECT_EQ(program.ReadFile("rpl/ACA-CS.TXT"), "antes");
    EXPECT_TRUE(Button("BitBtn7").isEnabled());
}

TEST_F(Maintenance, ArrivalAerodromesAreCountedInAMessage) {
    Flight a, b, c;
    b.dest = "SBRJ";
    c.dest = "SBRJ";
    Open({a, b, c});
    ShowAllFlights();
    Button("BitBtn17").click();
    // The message counts different aerodromes, not flights: one flight goes to SBSP and two to
    // SBRJ, which makes 2.
    EXPECT_EQ(program.dialogs.messages, QStringList{"2"});
    EXPECT_TRUE(form().SMDBGrid1->isVisible());
    QStringList dests = Column(form(), "dest");
    // Sorted because the order of the rows is not part of what is checked here.
    dests.sort();
    EXPECT_EQ(dests, (QStringList{"SBRJ", "SBSP"}));
    EXPECT_EQ(Titles(form()).size(), 14) << "the columns stay";
}

TEST_F(Maintenance, AnEmptyStoreHasNoArrivalAerodromes) {
    Open({});
    Button("BitBtn17").click();
    // No message with a zero: the empty result is told in the status panel, and the grid stays
    // hidden.
    EXPECT_TRUE(program.dialogs.messages.isEmpty());
    EXPECT_FALSE(form().SMDBGrid1->isVisible());
    EXPECT_EQ(form().panelText(2), rpl::kNoResultsText);
}

TEST_F(Maintenance, FlightsPerAerodromeInTwoColumns) {
    Flight a, b, c;
    c.dest = "SBRJ";
    Open({a, b, c});
    Button("BitBtn12").click();
    EXPECT_EQ(Titles(form()), (QStringList{"dest", "voos"}));
    // Compared unsorted, unlike in the arrivals test, so the order by aerodrome is checked as
    // well. Two flights keep the default SBSP and one goes to SBRJ.
    EXPECT_EQ(Column(form(), "dest"), (QStringList{"SBRJ", "SBSP"}));
    EXPECT_EQ(Column(form(), "voos"), (QStringList{"1", "2"}));
    EXPECT_TRUE(form().SMDBGrid1->isVisible());
}

TEST_F(Maintenance, TheTotalsPageEditsTotaisInItsOwnGrid) {
    Open();
    // Put in before the page is opened, so that the grid has a row to show when it appears.
    program.OpenStore().Execute("INSERT INTO totais VALUES ('SBSP', 3, 'obs')");
    form().PageControl1->setCurrentWidget(form().TabSheet9);
    QTableView* grid = form().TabSheet9->SMDBGrid2;
    EXPECT_TRUE(grid->isVisible());
    EXPECT_FALSE(form().SMDBGrid1->isVisible());
    QAbstractItemModel* totals = grid->model();
    ASSERT_EQ(totals->rowCount(), 1);
    ASSERT_EQ(totals->columnCount(), 3);
    EXPECT_EQ(totals->data(totals->index(0, 0)).toString(), "SBSP");

    EXPECT_TRUE(totals->setData(totals->index(0, 1), "7", Qt::EditRole));
    // Read back through another store: the edit is saved as soon as the cell is set, with no
    // separate save step.
    EXPECT_EQ(program.OpenStore().QueryInt("SELECT voos FROM totais"), 7);

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(totals->rowCount(), 2);
    // The new row is in the store at once, before anything has been typed into it.
    EXPECT_EQ(program.OpenStore().QueryInt("SELECT count(*) FROM totais"), 2);

    grid->setCurrentIndex(totals->index(0, 0));
    // Used in order: the first Ctrl+Delete is answered no and the second yes.
    program.dialogs.confirmAnswers = {false, true};
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(totals->rowCount(), 2) << "answered no";
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(program.dialogs.questions.size(), 2);
    EXPECT_EQ(totals->rowCount(), 1);
    // Asks for SBSP by name, because the count of rows alone would not show whether the current
    // row or the newly inserted one was deleted.
    EXPECT_EQ(program.OpenStore().QueryInt("SELECT count(*) FROM totais WHERE localidade = 'SBSP'"),
              0);

    // Leaving the page shows the result grid, even before any search.
    form().PageControl1->setCurrentIndex(0);
    EXPECT_FALSE(grid->isVisible());
    EXPECT_TRUE(form().SMDBGrid1->isVisible());
    EXPECT_TRUE(program.dialogs.errors.isEmpty());
}

}  // namespace
}  // namespace rpl::app::testing
