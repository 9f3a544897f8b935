// From a row to the simulator: "Detalhes do voo", "Abrir no SimBrief" and "Copiar rota" in the
// right-click menu and on their keys, on the grid of every kind of page (a search, the
// timetable, the planning page).
#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <functional>

#include "app/flight_card_dialog.h"
#include "app/result_grid.h"
#include "app/support/window.h"

namespace rpl::app::testing {
namespace {

// One flight is stored, so whichever page is searched, row 0 is the same flight and the same
// expected texts hold. Choose() goes through the right-click menu and Key() through the keyboard,
// and the test compares what both leave on the clipboard, in the recorded addresses and among the
// window's children.
class RowActions : public ::testing::Test {
  protected:
    void SetUp() override {
        // The blanks are uneven on purpose, and this route stops at EDMUP: an action that took it
        // instead of rota_completa would miss "UZ6 ISOPI".
        program.CreateStore({{.voo = "GLO1757",
                              .dep = "SBGR",
                              .dest = "SBEG",
                              .eobt = "10:00",
                              .rota = "  DCT   UZ10  EDMUP "}});
        // The route goes on past the flight line, on its continuation lines.
        program.OpenStore().ExecuteScript(
            "UPDATE cs SET rota_completa = 'DCT UZ10 EDMUP  UZ6   ISOPI'");
        program.Open();
    }
    TForm1& form() { return program.form(); }
    ResultGrid* grid() { return form().SMDBGrid1; }

    // The menu entry of the first row's cell, chosen as the user does.
    void Choose(const QString& entry) {
        const QRect cell = grid()->visualRect(grid()->model()->index(0, 0));
        // The event needs the point twice: in the viewport's coordinates to find the row, and on
        // the screen to place the menu.
        QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(),
                                grid()->viewport()->mapToGlobal(cell.center()));
        // sendEvent() delivers before it returns, so the menu can be looked up on the next line. A
        // menu that ran its own event loop would hold the test here.
        QApplication::sendEvent(grid()->viewport(), &event);
        auto* menu = grid()->findChild<QMenu*>("GridMenu");
        ASSERT_NE(menu, nullptr);
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == entry) chosen = a;
        ASSERT_NE(chosen, nullptr) << entry.toStdString();
        chosen->trigger();
        menu->close();
        // Lets whatever the entry or the closing menu has queued run before the test looks at the
        // outcome.
        QCoreApplication::processEvents();
    }
    void Key(int key) {
        grid()->setFocus();
        // The keys act on the current row, so one has to be current first; a search just run need
        // not have left one.
        grid()->setCurrentIndex(grid()->model()->index(0, 1));
        QTest::keyClick(grid(), Qt::Key(key), Qt::ControlModifier);
        QCoreApplication::processEvents();
    }

    Program program;
};

TEST_F(RowActions, EveryPagesGridTakesItsRowToTheCardThePlannerAndTheClipboard) {
    struct Case {
        const char* page;
        std::function<void(TForm1&)> fill;
    };
    // Each page is given a criterion that the one flight meets: its number, its origin or its
    // destination.
    const Case cases[] = {
        {"por Voo",
         [](TForm1& f) {
             Find<QLineEdit>(f, "Edit1").setText("GLO");
             Find<QPushButton>(f, "BitBtn4").click();
         }},
        {"Time Table",
         [](TForm1& f) {
             f.PageControl1->setCurrentWidget(f.TabSheet4);
             Find<QLineEdit>(f, "Edit4").setText("SBGR");
             Find<QPushButton>(f, "BitBtn1").click();
         }},
        {"Planejar",
         [](TForm1& f) {
             f.PageControl1->setCurrentWidget(f.TabSheetPlan);
             Find<QLineEdit>(f, "EditPara").setText("SBEG");
             Find<QPushButton>(f, "ButtonPlanejar").click();
         }},
    };
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The cases share one window, so whatever an action leaves behind is reset before the next one
    // is checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        c.fill(form());
        // Choose() and Key() both take row 0, so without a row there is nothing to go on with.
        ASSERT_GE(grid()->model()->rowCount(), 1);

        clipboard->setText("x");
        Choose("Copiar rota");
        EXPECT_EQ(clipboard->text(), "DCT UZ10 EDMUP UZ6 ISOPI") << "whole, trimmed, one blank";
        // Set again, or the text that the menu entry copied would pass for the work of the key.
        clipboard->setText("x");
        Key(Qt::Key_R);
        EXPECT_EQ(clipboard->text(), "DCT UZ10 EDMUP UZ6 ISOPI");

        program.dialogs.urls.clear();
        Choose("Abrir no SimBrief");
        Key(Qt::Key_B);
        // One address from the menu and one from the key; both are indexed below.
        ASSERT_EQ(program.dialogs.urls.size(), 2);
        EXPECT_TRUE(program.dialogs.urls[0].contains("orig=SBGR&dest=SBEG"))
            << program.dialogs.urls[0].toStdString();
        // The whole route, its continuation included.
        EXPECT_TRUE(program.dialogs.urls[0].contains("route=DCT%20UZ10%20EDMUP%20"));
        // The next parameter follows straight after ISOPI, so the route carries no trailing blank.
        EXPECT_TRUE(program.dialogs.urls[0].contains("ISOPI&"));
        EXPECT_EQ(program.dialogs.urls[1], program.dialogs.urls[0]);

        // Cards are found by name, so an older one would be mistaken for the new one. Deleting a
        // null pointer does nothing when there is none.
        delete form().findChild<FlightCardDialog*>("FlightCard");
        Choose("Detalhes do voo");
        auto* card = form().findChild<FlightCardDialog*>("FlightCard");
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->isVisible());
        // Gone before the key is tried, so that the card found next can only be the key's.
        delete card;
        Key(Qt::Key_Return);
        EXPECT_NE(form().findChild<FlightCardDialog*>("FlightCard"), nullptr) << "Ctrl+Enter";
        delete form().findChild<FlightCardDialog*>("FlightCard");
    }
}

}  // namespace
}  // namespace rpl::app::testing
