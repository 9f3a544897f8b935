// The maintenance page: the bulk import, the single-file load and the download as long work
// (progress, a painting window, no second start), and the two statistics views; the totals page.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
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

namespace rpl::app::testing {
namespace {

using rpl::testing::CarrierText;

// The 33 carrier files in dir/rpl, one flight each; the GLO file (guarded) has a bad line too.
void WriteCarrierSet(const std::filesystem::path& dir) {
    // std::ofstream creates a file but not its folder, and nothing here checks whether the open
    // worked, so the folder has to come first.
    std::filesystem::create_directories(dir / "rpl");
    // The names come from the import's own list, so the set holds the files the import looks for.
    // With one flight in each and the extra bad line for GLO, an import gives 33 flights and 1
    // discarded line.
    for (const rpl::Carrier& c : rpl::ImportList())
        std::ofstream(dir / "rpl" / c.name, std::ios::binary)
            << (c.name == "GLO-CS.TXT" ? CarrierText(c.name, 2, "01/03/26", 2)
                                       : CarrierText(c.name, 1, "01/03/26"));
}

// Opening is left to each test instead of SetUp(), because the carrier files, the flights and the
// server address have to be settled before the window starts.
class Maintenance : public ::testing::Test {
  protected:
    // The store begins with the validity "antes", a text no carrier file carries, so a test can
    // tell whether an import replaced it. An empty server means the program's own default; an
    // empty flight list gives a store without flights.
    void Open(const std::vector<Flight>& flights = {Flight()}, const std::string& server = "") {
        program.CreateStore(flights, "antes");
        if (server.empty())
            program.Open();
        else
            program.Open(server);
        // Taken right after the start-up, so that a test can compare the first two panels with
        // them once the work is done.
        panels = {form().panelText(0), form().panelText(1)};
    }
    TForm1& form() { return program.form(); }
    QPushButton& Button(const char* name) { return Find<QPushButton>(form(), name); }
    // Counts in the store itself, not in the grid, so a stale or emptied grid does not affect the
    // figure.
    std::int64_t Flights() { return rpl::CountFlights(program.OpenStore()); }
    void ShowAllFlights() { Button("BitBtn11").click(); }

    // The program must stay declared before the working folder, which is initialised from its
    // directory. Members are destroyed in reverse, so the folder object goes first.
    Program program;
    WorkingFolder here{program.dir()};
    std::pair<QString, QString> panels;
};

TEST_F(Maintenance, ImportReplacesTheFlightsSumsUpAndEmptiesTheGrid) {
    WriteCarrierSet(program.dir());
    Open();
    ShowAllFlights();
    // Without a row on show beforehand, the empty grid expected after the import would prove
    // nothing.
    ASSERT_EQ(form().ADOQuery1().rowCount(), 1u);
    Button("BitBtn6").click();
    EXPECT_EQ(program.dialogs.messages,
              QStringList{"Importação concluída: 33 vôos, 1 linha(s) descartada(s)"});
    EXPECT_TRUE(program.dialogs.errors.isEmpty());
    // The flight the store began with is gone: an import that added to it would give 34.
    EXPECT_EQ(Flights(), 33);
    EXPECT_EQ(rpl::StoredValidity(program.OpenStore()), "01/03/26");
    EXPECT_EQ(form().ADOQuery1().rowCount(), 0u);
    EXPECT_EQ(form().SMDBGrid1->model()->rowCount(), 0);
    // The status bar keeps what the start-up wrote.
    EXPECT_EQ(form().panelText(0), panels.first);
    EXPECT_EQ(form().panelText(1), panels.second);
    EXPECT_TRUE(Button("BitBtn6").isEnabled());
}

// The other 32 files are in place, so a partial import would show as a changed count or validity.
// The error names the one file that was removed.
TEST_F(Maintenance, AFailedImportNamesTheFileAndChangesNothing) {
    WriteCarrierSet(program.dir());
    std::filesystem::remove(program.dir() / "rpl" / "RSL-CS.TXT");
    Open();
    Button("BitBtn6").click();
    EXPECT_EQ(program.dialogs.errors, QStringList{"RSL-CS.TXT: File not found"});
    EXPECT_TRUE(program.dialogs.messages.isEmpty());
    EXPECT_EQ(Flights(), 1);
    EXPECT_EQ(rpl::StoredValidity(program.OpenStore()), "antes");
    EXPECT_TRUE(Button("BitBtn6").isEnabled());
}

TEST_F(Maintenance, DuringTheImportTheWindowPaintsButStartsNothingAndClosesAfter) {
    WriteCarrierSet(program.dir());
    Open();
    bool busy = false, disabled = false;
    QString progress;
    // The zero timer cannot fire until events are processed, and the next chance for that is
    // inside the click below. If the import did not let the window process events, the flags would
    // stay false and the test would fail.
    QTimer::singleShot(0, &form(), [&] {
        busy = form().busy();
        disabled = !Button("BitBtn6").isEnabled();
        progress = form().panelText(2);
        Button("BitBtn4").click();  // with an empty Edit1 it would refuse with a message
        form().close();
    });
    // A marker for the third panel: the progress text replaces it during the import, and it has to
    // be back afterwards.
    form().SetPanel(2, "antes");
    Button("BitBtn6").click();
    EXPECT_TRUE(busy);
    EXPECT_TRUE(disabled);
    // The progress is a running number out of 33 and the file's name, such as "7/33 GLO-CS.TXT".
    EXPECT_TRUE(progress.contains(QRegularExpression("^\\d+/33 [A-Z]{3}-CS\\.TXT$")))
        << progress.toStdString();
    EXPECT_EQ(program.dialogs.messages.size(), 1) << "only the import's summary";
    EXPECT_EQ(form().panelText(2), "antes");
    EXPECT_TRUE(form().isVisible()) << "the close waits for the end of the import";
    // The close asked for during the import takes effect once events are processed again after it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form().isVisible());
}

// The same steps run for the bulk import and for the single-file load. The whole store is compared
// by its dump, since an equal number of flights could still hide changed rows.
TEST_F(Maintenance, CancelarStopsTheImportOrTheLoadAndLeavesTheStoreAsItWas) {
    WriteCarrierSet(program.dir());
    Open();
    const std::string before = rpl::testing::DumpStore(program.OpenStore());
    QPushButton& cancelar = Button("Cancelar");
    EXPECT_FALSE(cancelar.isVisible());
    for (const char* button : {"BitBtn6", "BitBtn8"}) {
        SCOPED_TRACE(button);
        program.dialogs.messages.clear();
        // Stays false unless the timer fires while the button's work is running, with Cancelar on
        // show.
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
    EXPECT_EQ(Flights(), 33);
}

TEST_F(Maintenance, SingleLoadAddsTheVrgFlights) {
    std::filesystem::create_directories(program.dir() / "rpl");
    std::ofstream(program.dir() / "rpl" / "VRG-CS.TXT", std::ios::binary)
        << CarrierText("VRG-CS.TXT", 2, "01/03/26");
    Open();
    Button("BitBtn8").click();
    // The second load of the same file is deliberate: loading adds and does not replace, and
    // repeated flights are kept. One flight from Open() and two from each load make 5.
    Button("BitBtn8").click();
    EXPECT_EQ(Flights(), 5);
    EXPECT_TRUE(program.dialogs.errors.isEmpty());
    EXPECT_TRUE(Button("BitBtn8").isEnabled());
    // With the file gone the load has to report an error, leave the 5 flights alone and enable its
    // button again.
    std::filesystem::remove(program.dir() / "rpl" / "VRG-CS.TXT");
    Button("BitBtn8").click();
    ASSERT_EQ(program.dialogs.errors.size(), 1);
    EXPECT_TRUE(program.dialogs.errors[0].endsWith("File not found"))
        << program.dialogs.errors[0].toStdString();
    EXPECT_EQ(Flights(), 5);
    EXPECT_TRUE(Button("BitBtn8").isEnabled());
}

// A loopback port nothing listens on: bound by the system, then let go.
int ClosedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the system to pick a free one in bind;
    // getsockname then reads back which one it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Serves bind as the size of the address, and getsockname as both the room available and the
    // size written.
    socklen_t length = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    // The port is held in network byte order. Unconverted, port 8080 would read as 36895 on a
    // little-endian machine, and the address would name another port.
    return ntohs(address.sin_port);
}

TEST_F(Maintenance, ADownloadWithoutTheServerSaysAConnectionIsNeeded) {
    Open({}, "http://127.0.0.1:" + std::to_string(ClosedPort()));
    // Each flag starts at the value that fails the test, so both expectations depend on the timer
    // having fired during the download.
    bool ran = false, cancelShown = true;
    QTimer::singleShot(0, &form(), [&] {
        ran = true;
        cancelShown = Button("Cancelar").isVisible();  // a download does not stop halfway
    });
    Button("BitBtn7").click();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(cancelShown);
    EXPECT_EQ(program.dialogs.messages,
              QStringList{QString::fromUtf8(rpl::kNoConnection.data(), rpl::kNoConnection.size())});
    // A missing connection counts as an answer for the user and goes to the messages, not to the
    // errors.
    EXPECT_TRUE(program.dialogs.errors.isEmpty());
    EXPECT_TRUE(Button("BitBtn7").isEnabled());
    EXPECT_TRUE(std::filesystem::is_directory(program.dir() / "rpl"));
}

TEST_F(Maintenance, ArrivalAerodromesAreCountedInAMessage) {
    // The first flight keeps the default destination, SBSP, and the other two go to SBRJ: three
    // flights but two different aerodromes, hence the message "2".
    Flight a, b, c;
    b.dest = "SBRJ";
    c.dest = "SBRJ";
    Open({a, b, c});
    ShowAllFlights();
    Button("BitBtn17").click();
    EXPECT_EQ(program.dialogs.messages, QStringList{"2"});
    EXPECT_TRUE(form().SMDBGrid1->isVisible());
    QStringList dests = Column(form(), "dest");
    // The order of the aerodromes is not under test here, so both lists are compared sorted.
    dests.sort();
    EXPECT_EQ(dests, (QStringList{"SBRJ", "SBSP"}));
    EXPECT_EQ(Titles(form()).size(), 14) << "the columns stay";
}

// No message with a zero appears: the case is treated like a search without rows, with the grid
// hidden and the text for no results in the panel.
TEST_F(Maintenance, AnEmptyStoreHasNoArrivalAerodromes) {
    Open({});
    Button("BitBtn17").click();
    EXPECT_TRUE(program.dialogs.messages.isEmpty());
    EXPECT_FALSE(form().SMDBGrid1->isVisible());
    EXPECT_EQ(form().panelText(2), rpl::kNoResultsText);
}

// Unlike the arrival list, this view replaces the fourteen columns with two. Two flights to SBSP
// and one to SBRJ give the counts 2 and 1, listed by aerodrome.
TEST_F(Maintenance, FlightsPerAerodromeInTwoColumns) {
    Flight a, b, c;
    c.dest = "SBRJ";
    Open({a, b, c});
    Button("BitBtn12").click();
    EXPECT_EQ(Titles(form()), (QStringList{"dest", "voos"}));
    EXPECT_EQ(Column(form(), "dest"), (QStringList{"SBRJ", "SBSP"}));
    EXPECT_EQ(Column(form(), "voos"), (QStringList{"1", "2"}));
    EXPECT_TRUE(form().SMDBGrid1->isVisible());
}

TEST_F(Maintenance, TheTotalsPageEditsTotaisInItsOwnGrid) {
    Open();
    // The row goes in after the window has opened, so the page must read it from the store later
    // than the start-up.
    program.OpenStore().Execute("INSERT INTO totais VALUES ('SBSP', 3, 'obs')");
    form().PageControl1->setCurrentWidget(form().TabSheet9);
    QTableView* grid = form().TabSheet9->SMDBGrid2;
    EXPECT_TRUE(grid->isVisible());
    EXPECT_FALSE(form().SMDBGrid1->isVisible());
    QAbstractItemModel* totals = grid->model();
    ASSERT_EQ(totals->rowCount(), 1);
    ASSERT_EQ(totals->columnCount(), 3);
    EXPECT_EQ(totals->data(totals->index(0, 0)).toString(), "SBSP");

    // The edit must reach the store at once: the next line reads the number back from the table,
    // not from the model.
    EXPECT_TRUE(totals->setData(totals->index(0, 1), "7", Qt::EditRole));
    EXPECT_EQ(program.OpenStore().QueryInt("SELECT voos FROM totais"), 7);

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(totals->rowCount(), 2);
    EXPECT_EQ(program.OpenStore().QueryInt("SELECT count(*) FROM totais"), 2);

    // The delete key acts on the current row, which the insertion may have moved, so the SBSP row
    // is chosen again.
    grid->setCurrentIndex(totals->index(0, 0));
    // The answers are used up in order: the first delete is refused and keeps both rows, the
    // second is confirmed.
    program.dialogs.confirmAnswers = {false, true};
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(totals->rowCount(), 2) << "answered no";
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(program.dialogs.questions.size(), 2);
    EXPECT_EQ(totals->rowCount(), 1);
    // Looks for the row by its key, since a count of one row would also fit if the inserted row
    // had been deleted instead.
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
