// The flight card from the grid: a double-click or Ctrl+Enter on a row opens "Detalhes do voo"
// without blocking the window; Copiar and Abrir no SimBrief do what they say.
#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "app/flight_card_dialog.h"
#include "app/result_grid.h"
#include "app/support/window.h"

namespace rpl::app::testing {
namespace {

// Drives the flight details card through the main window. The tests with a window fill a store,
// open the form, run a search or a timetable, and then open the card from a grid row by mouse, by
// key or by calling the double-click handler. The card is looked up by name among the form's
// children, so finding none means none is open. What it sends out is read back from the clipboard
// and from the lists in program.dialogs. The store comes before Open, and rows must be in the grid
// before one is opened.
class Card : public ::testing::Test {
  protected:
    void SetUp() override {
        // These fields come back in derived form: 21:30 as deph=21 and depm=30, 03:31 as steh=03
        // and stem=31, and B38M/M without its slash part as type=B38M.
        program.CreateStore({{.voo = "GLO1542",
                              .dep = "SBGR",
                              .dest = "SBEG",
                              .eobt = "21:30",
                              .eet = "03:31",
                              .tipo = "B38M/M",
                              .rota = "GERTU UM417/N0450F360 EVRIV",
                              .dias = "1234567"}});
        program.Open();
        form().PageControl1->setCurrentIndex(0);
        Type(Find<QLineEdit>(form(), "Edit1"), "1542");
        Find<QPushButton>(form(), "BitBtn4").click();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use
        // row 0 of an empty grid.
        ASSERT_EQ(form().ADOQuery1().rowCount(), 1u);
    }
    TForm1& form() { return program.form(); }
    FlightCardDialog* OpenCard() { return form().findChild<FlightCardDialog*>("FlightCard"); }
    // visualRect answers in the viewport's coordinates, so the point is good only for events sent
    // to the grid's viewport.
    QPoint CellCentre(int row, int column) {
        const QModelIndex index = form().SMDBGrid1->model()->index(row, column);
        return form().SMDBGrid1->visualRect(index).center();
    }

    Program program;
};

TEST_F(Card, ADoubleClickOpensTheCardBesideTheWindow) {
    ASSERT_EQ(OpenCard(), nullptr);
    QWidget* cells = form().SMDBGrid1->viewport();
    // A double-click is a press, a release and a second press that Qt reads as the double one.
    QTest::mouseClick(cells, Qt::LeftButton, {}, CellCentre(0, 2));
    QTest::mouseDClick(cells, Qt::LeftButton, {}, CellCentre(0, 2));
    FlightCardDialog* card = OpenCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->windowTitle(), "Detalhes do voo");
    EXPECT_FALSE(card->isModal()) << "the window stays usable";
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->findChild<QLabel*>("rota")->text(), "GERTU UM417/N0450F360 EVRIV");
    // The stored flight names no zone: it is worked out from the destination, SBEG in Manaus, four
    // hours behind UTC.
    EXPECT_EQ(card->findChild<QLabel*>("destino_fuso")->text(), "America/Manaus (UTC-04:00)");

    card->Copiar->click();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith("Voo: GLO1542\nEmpresa: GLO\n")) << copied.toStdString();

    card->Simbrief->click();
    ASSERT_EQ(program.dialogs.urls.size(), 1);
    const QString url = program.dialogs.urls.front();
    // The check stops at "date=" and the next one takes up again at "&deph=", because the date
    // between them depends on the day of the run.
    EXPECT_TRUE(
        url.startsWith("https://dispatch.simbrief.com/options/custom?airline=GLO&fltnum=1542"
                       "&type=B38M&orig=SBGR&dest=SBEG&date="))
        << url.toStdString();
    // The route must be percent-encoded to stay one value of the query: spaces turn into %20 and
    // the slash into %2F.
    EXPECT_TRUE(
        url.endsWith("&deph=21&depm=30&route=GERTU%20UM417%2FN0450F360%20EVRIV"
                     "&steh=03&stem=31"))
        << url.toStdString();
    card->close();
}

TEST_F(Card, CtrlEnterOpensItAndEnterAloneStillMovesOn) {
    form().SMDBGrid1->setFocus();
    form().SMDBGrid1->setCurrentIndex(form().SMDBGrid1->model()->index(0, 0));
    // Plain Return goes first, while no card exists, so finding none proves that this key did not
    // open it.
    QTest::keyClick(form().SMDBGrid1, Qt::Key_Return);
    EXPECT_EQ(OpenCard(), nullptr);
    EXPECT_EQ(form().SMDBGrid1->currentIndex().column(), 1) << "to the next cell";
    QTest::keyClick(form().SMDBGrid1, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_NE(OpenCard(), nullptr);
    OpenCard()->close();
}

// The card goes right of the window if it fits there, else left, else against the screen's edge on
// the wider side. Its top follows the window's, moved up where the card would pass the bottom.
TEST(CardPlace, BesideTheWindowWhereTheScreenHasRoom) {
    const QRect screen(0, 0, 1400, 900);
    const QSize card(480, 400);
    // First case: the window ends at 100 + 630 = 730 and the card at 1210, within 1400. Second:
    // only 70 are left on the right, so 700 - 480 = 220. Third: 300 on the left and 470 on the
    // right are both short of 480, so the wider right gives 1400 - 480 = 920. In the fifth, 700 +
    // 400 passes 900, so the top becomes 500.
    const struct {
        const char* what;
        QRect window;
        QRect screen;
        QPoint expected;
    } cases[] = {
        {"room on the right", {100, 50, 630, 447}, screen, {730, 50}},
        {"room only on the left", {700, 80, 630, 447}, screen, {220, 80}},
        {"no room: the wider side, at the screen's edge", {300, 0, 630, 447}, screen, {920, 0}},
        {"no room, more on the left", {450, 0, 630, 447}, {0, 0, 1100, 900}, {0, 0}},
        {"kept on the screen when the window is low", {0, 700, 630, 447}, screen, {630, 500}},
        {"a second screen's origin", {1500, 100, 630, 447}, {1400, 0, 1600, 900}, {2130, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect place = CardPlace(card, c.window, c.screen);
        EXPECT_EQ(place.topLeft(), c.expected);
        EXPECT_EQ(place.size(), card);
        EXPECT_TRUE(c.screen.contains(place));
    }
}

TEST(CardWindow, OpensBesideTheWindowAndASecondDoubleClickReusesIt) {
    Program program;
    program.CreateStore({{.voo = "GLO1", .rota = "DCT UM417"}, {.voo = "GLO2", .rota = "DCT UZ6"}});
    TForm1& form = program.Open();
    Type(Find<QLineEdit>(form, "Edit1"), "GLO");
    Find<QPushButton>(form, "BitBtn4").click();
    ASSERT_EQ(form.ADOQuery1().rowCount(), 2u);
    // Routes are read in grid order, so the test need not assume which flight comes first.
    const QStringList routes = Column(form, "rota");
    form.SMDBGrid1DblClick(0);
    // QPointer turns null when the dialog is destroyed, which lets the test see the deletion
    // without touching a dangling pointer.
    QPointer<FlightCardDialog> first = form.findChild<FlightCardDialog*>("FlightCard");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pos(), CardPlace(first->frameGeometry().size(), form.frameGeometry(),
                                      form.screen()->availableGeometry())
                                .topLeft());
    // Ten pixels off the computed place, so a second placing by the next double-click would show
    // as a changed position.
    first->move(first->pos() + QPoint(0, 10));  // where the user puts it
    const QPoint left = first->pos();
    form.SMDBGrid1DblClick(1);
    EXPECT_EQ(form.findChildren<FlightCardDialog*>().size(), 1) << "one card window";
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->findChild<QLabel*>("rota")->text(), routes[1]);
    EXPECT_EQ(first->pos(), left);
    EXPECT_TRUE(first->isVisible());
    // Closed, the next double-click opens a new one.
    first->close();
    // Closing only queues the deletion and no event loop runs here, so the queued deletes are
    // delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    form.SMDBGrid1DblClick(0);
    auto* again = form.findChild<FlightCardDialog*>("FlightCard");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->findChild<QLabel*>("rota")->text(), routes[0]);
    delete again;
}

// "Voa em" is read as the searches read it, in the default mode at Fuso: the card of a row is
// that row's flight on that date, and a flight with no date ahead is not sent to SimBrief.
TEST(DatedCard, TheRowsDepartureOnTheDateAndNoPlanWithoutADate) {
    Program program;
    // Same number, route and time, each valid for one day: 26 June 2026 is a Friday, digit 5 of
    // dias, and the 27th a Saturday, digit 6. Only the aircraft type tells which line was taken.
    program.CreateStore({{.voo = "GLO1146",
                          .dep = "SBGR",
                          .dest = "SBMG",
                          .eobt = "00:20",
                          .eet = "01:04",
                          .tipo = "B738/M",
                          .dias = "0000500",
                          .desde = "260626",
                          .ate = "260626"},
                         {.voo = "GLO1146",
                          .dep = "SBGR",
                          .dest = "SBMG",
                          .eobt = "00:20",
                          .eet = "01:04",
                          .tipo = "B38M/M",
                          .dias = "0000060",
                          .desde = "270626",
                          .ate = "270626"}});
    TForm1& form = program.Open();
    Find<QDateEdit>(form, "DateTimePicker1").setDate(QDate(2026, 6, 26));
    Find<QCheckBox>(form, "CheckBox3").click();
    Type(Find<QLineEdit>(form, "Edit1"), "GLO1146");
    Find<QPushButton>(form, "BitBtn4").click();
    ASSERT_EQ(Column(form, "tipo"), QStringList{"B738/M"}) << "the 26th's line";
    form.SMDBGrid1DblClick(0);
    auto* card = form.findChild<FlightCardDialog*>("FlightCard");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<QLabel*>("tipo")->text(), "B738");
    card->Simbrief->click();
    ASSERT_EQ(program.dialogs.urls.size(), 1);
    EXPECT_TRUE(
        program.dialogs.urls.front().contains("&type=B738&orig=SBGR&dest=SBMG&date=26JUN26&"))
        << program.dialogs.urls.front().toStdString();

    // Without the date, both lines have flown long ago: the card says so, and SimBrief is not
    // opened with today's date.
    Find<QCheckBox>(form, "CheckBox3").click();
    Find<QPushButton>(form, "BitBtn4").click();
    // The earlier card is still open and is filled anew, so the pointer card stays valid for the
    // checks below.
    form.SMDBGrid1DblClick(0);
    EXPECT_EQ(card->findChild<QLabel*>("partida_data")->text(), "nenhuma a partir de hoje");
    card->Simbrief->click();
    // The one address is still the first click's; a refused plan adds a message and no address.
    EXPECT_EQ(program.dialogs.urls.size(), 1) << "nothing more opened";
    ASSERT_FALSE(program.dialogs.messages.isEmpty());
    EXPECT_EQ(program.dialogs.messages.back(), QString::fromUtf8(rpl::kNoDispatchDateText));
    delete card;
}

TEST(TimetableCard, TheRowsOwnFlightAmongThoseSharingItsNumberAndOrigin) {
    Program program;
    // One number from one origin, a flight per validity: each row's card is its own.
    program.CreateStore({{.voo = "GLO1000",
                          .dep = "SBSP",
                          .dest = "SBRJ",
                          .eobt = "09:25",
                          .dias = "0004500",
                          .desde = "250626",
                          .ate = "260626"},
                         {.voo = "GLO1000",
                          .dep = "SBSP",
                          .dest = "SBRJ",
                          .eobt = "09:20",
                          .dias = "0000060",
                          .desde = "270626",
                          .ate = "270626"}});
    program.Open();
    TForm1& form = program.form();
    form.PageControl1->setCurrentWidget(form.TabSheet4);
    Find<QLineEdit>(form, "Edit4").setText("SBRJ");
    Find<QPushButton>(form, "BitBtn1").click();
    ASSERT_EQ(form.ADOQuery1().rowCount(), 2u);
    for (int row = 0; row < 2; ++row) {
        // The day is taken from the row itself, 25 or 27, so either order of the rows passes; the
        // card's validity must begin with the same two digits.
        const std::string desde(form.ADOQuery1().value(static_cast<std::size_t>(row), "desde"));
        form.SMDBGrid1DblClick(row);
        auto* card = form.findChild<FlightCardDialog*>("FlightCard");
        ASSERT_NE(card, nullptr);
        const QString validity = card->findChild<QLabel*>("validade")->text();
        EXPECT_EQ(validity.left(2).toStdString(), desde.substr(0, 2)) << row;
        // Deleted in each round, so the next row is shown by a new card and not by a refilled one.
        delete card;
    }
}

// A QLabel left to guess its format would draw the remark as a bold RMK and drop the tags.
TEST(MarkupCard, RemarksThatLookLikeMarkupShowAsTyped) {
    Program program;
    program.CreateStore({{.voo = "GLO7", .rota = "<img src=x> DCT", .obs = "<b>RMK</b>"}});
    program.Open();
    TForm1& form = program.form();
    form.PageControl1->setCurrentIndex(0);
    Type(Find<QLineEdit>(form, "Edit1"), "GLO7");
    Find<QPushButton>(form, "BitBtn4").click();
    ASSERT_EQ(form.ADOQuery1().rowCount(), 1u);
    form.SMDBGrid1DblClick(0);
    auto* card = form.findChild<FlightCardDialog*>("FlightCard");
    ASSERT_NE(card, nullptr);
    // text() gives back the raw string in any format, so the format has to be checked as well as
    // the text.
    for (const char* campo : {"rota", "observacoes"})
        EXPECT_EQ(card->findChild<QLabel*>(campo)->textFormat(), Qt::PlainText) << campo;
    EXPECT_EQ(card->findChild<QLabel*>("observacoes")->text(), "<b>RMK</b>");
    delete card;
}

}  // namespace
}  // namespace rpl::app::testing
