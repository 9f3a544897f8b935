// The random draw page: the drawn flight in the grid, Label10, the airline code and its message.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "app/pages/draw_page.h"
#include "app/result_grid.h"
#include "app/support/window.h"
#include "core/queries/draw.h"
#include "core/queries/searches.h"

namespace rpl::app::testing {
namespace {

Flight Voo(const std::string& voo) {
    Flight f;
    f.voo = voo;
    return f;
}

class Draw : public ::testing::Test {
  protected:
    void Open(const std::vector<Flight>& flights) {
        program.CreateStore(flights);
        program.Open();
        form().PageControl1->setCurrentWidget(form().TabSheet7);
        form().SetPanel(2, "antes");
    }
    TForm1& form() { return program.form(); }
    QLineEdit& Edit10() { return Find<QLineEdit>(form(), "Edit10"); }
    QLabel& Label10() { return Find<QLabel>(form(), "Label10"); }
    QPushButton& Sorteio() { return Find<QPushButton>(form(), "BitBtn13"); }

    Program program;
};

TEST_F(Draw, TheOnlyFlightIsDrawnAndShownInTheSearchLayout) {
    Open({Voo("GLO1757")});
    Sorteio().setFocus();
    Sorteio().click();
    EXPECT_EQ(Column(form(), "voo"), QStringList{"GLO1757"});
    EXPECT_TRUE(form().SMDBGrid1->isVisible());
    EXPECT_EQ(Label10().text(), ".");
    EXPECT_EQ(form().panelText(2), "") << "the draw shows no count";
    EXPECT_TRUE(Sorteio().isEnabled());
    const auto layout = rpl::FlightLayout();
    for (std::size_t i = 0; i < layout.size(); ++i)
        EXPECT_EQ(Titles(form())[int(i)], layout[i].field);
    EXPECT_TRUE(program.dialogs.messages.isEmpty());
}

TEST_F(Draw, AnAirlineTypedInLowerCaseIsUsedInCapitals) {
    Open({Voo("TAM3001"), Voo("GLO1001"), Voo("TAM3002"), Voo("AZU4001")});
    Type(Edit10(), "glo");
    EXPECT_EQ(Edit10().text(), "GLO");
    EXPECT_EQ(Label10().text(), rpl::kDrawFilterNote) << "entering Edit10";
    Sorteio().click();
    EXPECT_EQ(Column(form(), "voo"), QStringList{"GLO1001"});
    EXPECT_EQ(Label10().text(), rpl::kDrawFilterNote);
    EXPECT_TRUE(program.dialogs.messages.isEmpty());
}

TEST_F(Draw, AnUnknownAirlineGivesItsMessageFocusInEdit10AndAFlightOfAny) {
    Open({Voo("TAM3001"), Voo("GLO1001")});
    Type(Edit10(), "XYZ");
    Sorteio().setFocus();
    EXPECT_EQ(Label10().text(), "") << "leaving Edit10";
    Sorteio().click();
    EXPECT_EQ(program.dialogs.messages, QStringList{rpl::kUnknownAirlineText});
    EXPECT_EQ(QApplication::focusWidget(), &Edit10());
    EXPECT_EQ(Label10().text(), rpl::kDrawFilterNote);
    EXPECT_EQ(form().ADOQuery1().rowCount(), 1u);
    EXPECT_TRUE(form().SMDBGrid1->isVisible());
}

TEST_F(Draw, AnEmptyStoreShowsTheGridWithoutRows) {
    Open({});
    Sorteio().click();
    EXPECT_TRUE(form().SMDBGrid1->isVisible());
    EXPECT_EQ(form().ADOQuery1().rowCount(), 0u);
    EXPECT_TRUE(Sorteio().isEnabled());
    EXPECT_TRUE(program.dialogs.errors.isEmpty());
}

}  // namespace
}  // namespace rpl::app::testing
