// The four searches through the real pages: refusals and their focus, Enter in every way,
// conditions and order, hostile text, the status panel and the grid's visibility.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/pages/number_page.h"
#include "support/window.h"

namespace rpl::app::testing {
namespace {

Flight F(const char* voo, const char* dep, const char* dest, const char* eobt,
         const char* tipo = "B738/M", const char* rota = "DCT NAXOP UZ45 VUKIK DCT") {
    Flight f;
    f.voo = voo;
    f.dep = dep;
    f.dest = dest;
    f.eobt = eobt;
    f.tipo = tipo;
    f.rota = rota;
    return f;
}

// Five flights: three airlines, two routes, two types, times on both sides of midnight.
std::vector<Flight> Flights() {
    return {F("GLO1757", "SBRJ", "SBSP", "23:00"), F("TAM1757", "SBSP", "SBRJ", "02:00", "A320/M"),
            F("GLO1001", "SBCT", "SBSP", "10:00"),
            F("AZU4000", "SBKP", "SBCT", "12:00", "E195/M", "DCT UA310 DCT"),
            F("GLO2000", "SBCT", "SBSP", "08:00")};
}

class Search : public ::testing::Test {
  protected:
    Search() {
        MakeStore(dir.path(), Flights());
        WriteTexto(dir.path(), "3");
        window = std::make_unique<Window>(dir.path());
    }
    Window& w() { return *window; }
    TempDir dir;
    std::unique_ptr<Window> window;
};

struct RefusalCase {
    const char* name;
    const char* page;
    std::vector<std::pair<const char*, const char*>> typed;  // edit, text
    const char* enterIn;
    const char* message;
    const char* focus;
};

TEST_F(Search, EmptyInputIsRefusedWithItsMessageAndFocus) {
    const char* od = "ERRO - Voce deve com ICAO de origem e destino\nex: SBCT   SBSP";
    const RefusalCase cases[] = {
        {"number",
         "TabSheet1",
         {},
         "Edit1",
         "ERRO - Voce entrar deve com parte do voo. \nex: VRG  VSP  2160",
         "Edit1"},
        {"both codes empty", "TabSheet2", {}, "Edit3", od, "Edit2"},
        {"destination empty", "TabSheet2", {{"Edit2", "SBCT"}}, "Edit2", od, "Edit2"},
        {"origin empty, Enter in Edit3", "TabSheet2", {{"Edit3", "SBSP"}}, "Edit3", od, "Edit2"},
        {"type",
         "TabSheet5",
         {},
         "Edit6",
         "ERRO - Voce deve entrar com um tipo de aeronave. \nex: 733 B73 MD",
         "Edit6"},
    };
    for (const auto& c : cases) {
        w().ShowPage(c.page);
        for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit6"}) w().EditNamed(name)->clear();
        for (const auto& [edit, text] : c.typed) w().Type(edit, text);
        w().EditNamed(c.enterIn)->setFocus();
        w().dialogs.messages.clear();
        w().Enter(c.enterIn);
        EXPECT_EQ(w().dialogs.messages, std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(w().FocusName(), c.focus) << c.name;
        EXPECT_FALSE(w().GridShown()) << c.name;
        EXPECT_EQ(w().Panel(2), "") << c.name;
    }
    EXPECT_TRUE(w().dialogs.errors.empty());
}

TEST_F(Search, EnterRunsTheSearchWhateverTheModifiers) {
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Key keys[] = {{"Enter", Qt::Key_Return, Qt::NoModifier},
                        {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier},
                        {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier},
                        {"Alt+Enter", Qt::Key_Return, Qt::AltModifier},
                        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& k : keys) {
        w().Type("Edit1", "1757");
        w().form().StatusBar1->SetPanelText(2, "");
        w().Enter("Edit1", k.key, k.modifiers);
        EXPECT_EQ(w().Panel(2), "Número de vôos encontrados: 2") << k.name;
    }
    EXPECT_TRUE(w().dialogs.messages.empty());
}

TEST_F(Search, EnterInEveryEntryEditRunsItsPagesSearch) {
    struct EditCase {
        const char* page;
        const char* edit;
        const char* text;
        std::vector<std::string> voos;  // in the search's order
    };
    const EditCase cases[] = {
        // Local departure order with Fuso 3: 02:00 UTC (23:00) comes after 23:00 UTC (20:00).
        {"TabSheet1", "Edit1", "1757", {"GLO1757", "TAM1757"}},
        {"TabSheet2", "Edit3", "", {"GLO1001", "GLO2000"}},  // Edit2/Edit3 filled below
        {"TabSheet5", "Edit6", "320", {"TAM1757"}},
        {"TabSheet6", "Edit7", "UA310", {"AZU4000"}},
    };
    for (const auto& c : cases) {
        w().ShowPage(c.page);
        if (std::string(c.edit) == "Edit3") {
            w().Type("Edit2", "SBCT");
            w().Type("Edit3", "SBSP");
        } else {
            w().Type(c.edit, c.text);
        }
        w().Enter(c.edit);
        EXPECT_EQ(w().Column("voo"), c.voos) << c.edit;
        EXPECT_TRUE(w().GridShown()) << c.edit;
        EXPECT_EQ(w().Panel(2), "Número de vôos encontrados: " + std::to_string(c.voos.size()))
            << c.edit;
    }
}

TEST_F(Search, FlightNumberOrderFollowsTheHiddenSwitch) {
    w().Find<NumberPage>("TabSheet1")->RadioGroup2->SetItemIndex(1);
    w().Type("Edit1", "GLO");
    w().Enter("Edit1");
    EXPECT_EQ(w().Column("voo"), (std::vector<std::string>{"GLO1001", "GLO1757", "GLO2000"}));
}

TEST_F(Search, EmptyRouteFindsEveryFlight) {
    w().ShowPage("TabSheet6");
    QTest::mouseClick(w().Find<QPushButton>("BitBtn11"), Qt::LeftButton);
    EXPECT_EQ(w().Rows(), 5);
    EXPECT_EQ(w().Panel(2), "Número de vôos encontrados: 5");
    EXPECT_TRUE(w().dialogs.messages.empty());
}

TEST_F(Search, NoResultHidesTheGridShownBefore) {
    w().Type("Edit1", "GLO");
    w().Enter("Edit1");
    ASSERT_TRUE(w().GridShown());
    // Three letters are no aerodrome: nothing is added to the pattern.
    w().ShowPage("TabSheet2");
    w().Type("Edit2", "SBC");
    w().Type("Edit3", "SBSP");
    w().Enter("Edit3");
    EXPECT_FALSE(w().GridShown());
    EXPECT_EQ(w().Panel(2), "Não foram encontrados resultados");
    EXPECT_EQ(w().Rows(), 0);
}

TEST_F(Search, EachSearchSetsItsLabelAndLeavesItsButtonEnabled) {
    struct LabelCase {
        const char* page;
        const char* edit;
        const char* text;
        const char* label;
        const char* button;
        const char* after;
    };
    const LabelCase cases[] = {{"TabSheet1", "Edit1", "GLO", "Label1", "BitBtn4", ""},
                               {"TabSheet2", "Edit3", "SBSP", "Label3", "BitBtn5", " "},
                               {"TabSheet5", "Edit6", "738", "Label4", "BitBtn3", ""}};
    w().Type("Edit2", "SBCT");
    for (const auto& c : cases) {
        w().ShowPage(c.page);
        w().Find<QLabel>(c.label)->setText("antes");
        w().Type(c.edit, c.text);
        w().Enter(c.edit);
        EXPECT_EQ(w().Find<QLabel>(c.label)->text().toStdString(), c.after) << c.label;
        EXPECT_TRUE(w().Find<QPushButton>(c.button)->isEnabled()) << c.button;
    }
}

TEST_F(Search, TypedQuotesAndWildcardsAreTextExceptPercent) {
    {
        rpl::Store store = rpl::Store::Open(dir / "cs.sss");
        rpl::testing::AddFlight(store, F("O'R1", "SBGR", "SBSP", "09:00"));
        rpl::testing::AddFlight(store, F("GLO_12", "SBGR", "SBSP", "09:10"));
        rpl::testing::AddFlight(store, F("GLO112", "SBGR", "SBSP", "09:20"));
    }
    struct TextCase {
        const char* typed;
        std::size_t rows;
    };
    const TextCase cases[] = {
        {"'", 1},        // a quote is a character like any other
        {"O'R1", 1},     //
        {"O_1", 1},      // "_" stands for itself: GLO_12, not GLO112
        {"GLO%12", 2},   // "%" is the one wildcard: GLO_12 and GLO112
        {"%", 8},        // every flight
        {"\"", 0},       //
        {"') OR (", 0},  // cut to seven characters, and still only text
    };
    for (const auto& c : cases) {
        w().Type("Edit1", c.typed);
        w().Enter("Edit1");
        EXPECT_EQ(static_cast<std::size_t>(w().Rows()), c.rows) << c.typed;
    }
    EXPECT_TRUE(w().dialogs.errors.empty());
    EXPECT_EQ(rpl::CountFlights(rpl::Store::Open(dir / "cs.sss")), 8);
}

TEST_F(Search, EngineErrorIsShownAndLeavesTheGridEmpty) {
    w().Type("Edit1", "GLO");
    w().Enter("Edit1");
    ASSERT_TRUE(w().GridShown());
    rpl::Store::Open(dir / "cs.sss").Execute("ALTER TABLE cs RENAME TO cs_old");
    w().Enter("Edit1");
    ASSERT_EQ(w().dialogs.errors.size(), 1u);
    EXPECT_NE(w().dialogs.errors[0].find("no such table"), std::string::npos)
        << w().dialogs.errors[0];
    // The result was closed before the statement ran; the rest stays as it was.
    EXPECT_TRUE(w().GridShown());
    EXPECT_EQ(w().Rows(), 0);
    EXPECT_EQ(w().Panel(2), "Número de vôos encontrados: 3");
    EXPECT_TRUE(w().Find<QPushButton>("BitBtn4")->isEnabled());
}

}  // namespace
}  // namespace rpl::app::testing
