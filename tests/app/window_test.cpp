// The main window as built: caption and size, children and pages, every control's settings,
// the edits' capitals and limits, focus on page show, the hidden pages and the error boundary.
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "app/banner.h"
#include "app/pages/draw_page.h"
#include "app/pages/timetable_page.h"
#include "core/error.h"
#include "support/window.h"

namespace rpl::app::testing {
namespace {

// Gives each test its own folder and a real window over it. The store holds one default flight and
// the text written by WriteTexto is "3". The folder is declared before the window, so the window
// is destroyed first and never outlives the folder it was built on.
class WindowTest : public ::testing::Test {
  protected:
    // The store and the text are written before the window is constructed on the same folder, so
    // it starts with both in place.
    WindowTest() {
        MakeStore(dir.path(), {Flight{}});
        WriteTexto(dir.path(), "3");
        window = std::make_unique<Window>(dir.path());
    }
    Window& w() { return *window; }
    TForm1& form() { return w().form(); }
    TempDir dir;
    std::unique_ptr<Window> window;
};

TEST_F(WindowTest, CaptionSizeAndFont) {
    EXPECT_EQ(form().windowTitle(), QString::fromUtf8("Consulta de vôos da AVORIN - v.1.7 alpha"));
    EXPECT_EQ(form().size(), QSize(622, 413));
    EXPECT_EQ(form().font().family(), "MS Sans Serif");
    EXPECT_EQ(form().font().pixelSize(), 11);
    EXPECT_FALSE(static_cast<Banner*>(form().Image1)->Picture().isNull());
    // Called without a name, findChild returns the first descendant of the type, so null here
    // means the image has no child widgets at all.
    EXPECT_EQ(form().Image1->findChild<QWidget*>(), nullptr);
}

TEST_F(WindowTest, ChildrenAtTheirPlaces) {
    // Places are in the form's coordinates, which is why the parent is compared as well. SMDBGrid2
    // runs past both sides of the 622 wide form: it starts at -8 and spans 633, ending at 625.
    const struct {
        const char* name;
        QRect place;
        bool shown;
    } children[] = {
        {"Image1", {4, 72, 614, 321}, true},     {"StatusBar1", {1, 393, 624, 19}, true},
        {"PageControl1", {0, 0, 622, 70}, true}, {"SMDBGrid1", {0, 72, 621, 321}, false},
        {"Memo1", {8, 264, 577, 89}, false},     {"SMDBGrid2", {-8, 72, 633, 281}, false}};
    for (const auto& c : children) {
        QWidget* child = w().Find(c.name);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->parentWidget(), &form()) << c.name;
        EXPECT_EQ(child->geometry(), c.place) << c.name;
        EXPECT_EQ(child->isVisible(), c.shown) << c.name;
    }
    const StatusBar* bar = form().StatusBar1;
    EXPECT_EQ(bar->Panel(0)->width(), 200);
    EXPECT_EQ(bar->Panel(1)->width(), 200);
    // The first two panels take 400 of the bar's 624, leaving at most 224 for the third. Only a
    // lower bound is checked, so its exact width may vary with spacing.
    EXPECT_GT(bar->Panel(2)->width(), 50);
}

TEST_F(WindowTest, GridAndBarsFollowTheWindowsSize) {
    // The form grows by 178 in width and 87 in height. The pages gain only width (622 to 800), the
    // grid gains both (621x321 to 799x408), and the status bar moves down from 393 to 480 while
    // widening to 802. The image keeps its place. SMDBGrid1 is still hidden here, so resizing must
    // reach hidden children too.
    form().resize(800, 500);
    EXPECT_EQ(form().PageControl1->geometry(), QRect(0, 0, 800, 70));
    EXPECT_EQ(form().SMDBGrid1->geometry(), QRect(0, 72, 799, 408));
    EXPECT_EQ(form().StatusBar1->geometry(), QRect(1, 480, 802, 19));
    EXPECT_EQ(form().Image1->geometry(), QRect(4, 72, 614, 321));
}

TEST_F(WindowTest, PagesInTheirOrderWithTwoTabsHidden) {
    // The order is that of the tab indexes, not of the numbers in the names: TabSheet4 is at index
    // 2 and TabSheet3 at index 5. The two pages without a tab still count, so the total is 9 with
    // 7 tabs to be seen.
    const struct {
        const char* name;
        const char* caption;
        bool tab;
    } pages[] = {{"TabSheet1", "por Voo", true},        {"TabSheet2", "por Origem - Destino", true},
                 {"TabSheet4", "Time Table ", true},    {"TabSheet5", "por Aeronave", true},
                 {"TabSheet6", "por Rota", true},       {"TabSheet3", "Manutenção", true},
                 {"TabSheet7", "Sorteio de Voo", true}, {"TabSheet8", "TabSheet8", false},
                 {"TabSheet9", "TabSheet9", false}};
    QTabWidget* tabs = form().PageControl1;
    ASSERT_EQ(tabs->count(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(tabs->widget(i)->objectName().toStdString(), pages[i].name) << i;
        EXPECT_EQ(tabs->tabText(i), QString::fromUtf8(pages[i].caption)) << pages[i].name;
        EXPECT_EQ(tabs->isTabVisible(i), pages[i].tab) << pages[i].name;
    }
    EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(WindowTest, EditsWithTheirLimitsCaseAndHints) {
    // Each hint is held in the "hint" property whether or not it is shown, and the tool tip is set
    // only where hintShown is true. Edit7 therefore has a hint but an empty tool tip.
    const struct {
        const char* name;
        const char* page;
        int maxLength;
        bool upper;
        const char* hint;
        bool hintShown;
    } edits[] = {
        {"Edit1", "TabSheet1", 7, true, "exemplo: GLO1757 ou 1757", true},
        {"Edit2", "TabSheet2", 4, true, "entre com o código ICAO de origem", true},
        {"Edit3", "TabSheet2", 4, true, "entre com o código ICAO de destino", true},
        {"Edit4", "TabSheet4", 4, true, "entre com o código ICAO da localidade", true},
        {"Edit9", "TabSheet4", 3, true, "Entre com parte do ICAO da empresa. EX. VRG  GLO  TAM  ",
         true},
        {"Edit8", "TabSheet4", 5, true, "Entre parte do tipo da aeronave . EX 737  320 319", true},
        {"Edit6", "TabSheet5", 5, true, "ex. 737 , 733, 732, MD11, 320", true},
        {"Edit7", "TabSheet6", 10, true, "ex. UA310", false},
        {"Edit5", "TabSheet3", 1, false,
         "entre com seu FUSO em relacao ao horario ZULU. ex.(GMT-3 entre com 3)", true},
        {"Edit10", "TabSheet7", 3, true, "", false},
    };
    for (const auto& e : edits) {
        Edit* edit = w().EditNamed(e.name);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(w().Find(e.page)->isAncestorOf(edit)) << e.name;
        EXPECT_EQ(edit->maxLength(), e.maxLength) << e.name;
        EXPECT_EQ(edit->property("hint").toString(), QString::fromUtf8(e.hint)) << e.name;
        EXPECT_EQ(edit->toolTip(), e.hintShown ? QString::fromUtf8(e.hint) : QString()) << e.name;
        // Emptied first, because text already in the edit would use up part of its limit. The
        // twelve letters exceed the longest limit, 10, so each edit has to cut them: Edit1 ends
        // with "ABCDEFG" and Edit5, which keeps the case, with "a".
        edit->clear();
        QTest::keyClicks(edit, "abcdefghijkl");
        const QString typed = QString("abcdefghijkl").left(e.maxLength);
        EXPECT_EQ(edit->text(), e.upper ? typed.toUpper() : typed) << e.name;
    }
}

TEST_F(WindowTest, CapitalsOnPastingAndAccentsKeepTheCursor) {
    Edit* edit1 = w().EditNamed("Edit1");
    // Ten letters are pasted into an edit limited to 7, so the limit and the capitals must both
    // apply to a paste: "glo1757xyz" becomes "GLO1757".
    QApplication::clipboard()->setText("glo1757xyz");
    edit1->clear();
    edit1->paste();
    EXPECT_EQ(edit1->text(), "GLO1757");

    Edit* edit7 = w().EditNamed("Edit7");
    edit7->clear();
    for (QChar c : QString::fromUtf8("ação")) {  // typed letter by letter, as a keyboard does
        // The key code is 0 and the letter travels as the event's text, so accented letters need
        // no key code of their own.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit7, &press);
    }
    EXPECT_EQ(edit7->text(), QString::fromUtf8("AÇÃO"));
    // The cursor stands between "A" and "Ç", so the "x" goes in there and the cursor ends at 2.
    // Putting the capitals in with a plain setText would throw the cursor to the end, at 5.
    edit7->setCursorPosition(1);
    QTest::keyClicks(edit7, "x");
    EXPECT_EQ(edit7->text(), QString::fromUtf8("AXÇÃO"));
    EXPECT_EQ(edit7->cursorPosition(), 2);
}

TEST_F(WindowTest, ButtonsLabelsAndGroups) {
    const struct {
        const char* name;
        const char* text;
        bool shown;
        bool enabled;
    } buttons[] = {{"BitBtn4", "Consultar", true, true},
                   {"BitBtn5", "Consultar", true, true},
                   {"BitBtn1", "Consultar", true, true},
                   {"BitBtn2", "Imprimir", true, false},
                   {"BitBtn9", "MONTA", false, true},
                   {"BitBtn3", "Consultar", true, true},
                   {"BitBtn11", "Consultar", true, true},
                   {"BitBtn6", "PASSO 2 - IMPORTA TUDO", false, true},
                   {"BitBtn7", "PASSO 1 - baixar", false, true},
                   {"BitBtn8", "carrega 1 arquivo", false, true},
                   {"BitBtn12", "Estatísticas", false, true},
                   {"BitBtn17", "estatisticas", false, true},
                   {"BitBtn13", "Sorteio", true, true},
                   {"BitBtn14", "importar", true, true},
                   {"BitBtn15", "exportar", true, true},
                   {"BitBtn16", "salçvar", true, true}};
    for (const auto& b : buttons) {
        auto* button = w().Find<QPushButton>(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(b.text)) << b.name;
        // Most of these buttons lie on pages that are not current, where isVisible is false for
        // each of them. isHidden tells only whether the button itself was hidden.
        EXPECT_EQ(!button->isHidden(), b.shown) << b.name;
        EXPECT_EQ(button->isEnabled(), b.enabled) << b.name;
    }
    const struct {
        const char* name;
        const char* text;
    } labels[] = {{"Label7", "Voo:"},
                  {"Label1", ""},
                  {"Label8", "ICAO de Origem e Destino"},
                  {"Label3", ""},
                  {"Label9", "ICAO do aeródromo"},
                  {"Label5", "."},
                  {"Label6", "Digite parte do tipo da aeronave :"},
                  {"Label4", ""},
                  {"Label11", "Digite parte da rota. ex. UA310"},
                  {"Label12", "(constante no RPL)"},
                  {"Label2", "Seu fuso:"},
                  {"Label13", "ex. Para GMT -3  digite 3 (sem sinal)"},
                  {"Label15", "Voce quer fazer um voo e não sabe qual? "},
                  {"Label16", "Nos sorteamos aleatoriamente para voce !!!"},
                  {"Label14", "     "},
                  {"Label10", ""},
                  {"Label17", "Label17"}};
    for (const auto& l : labels) {
        auto* label = w().Find<QLabel>(l.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(l.text)) << l.name;
    }
    // std::pair deduces const char* for both members whatever the length of the literals, so the
    // three pairs share one type and can form a list.
    for (const auto& [name, caption] :
         {std::pair{"GroupBox1", "ICAO da empresa"}, std::pair{"GroupBox2", "Tipo da Aeronave"},
          std::pair{"GroupBox3", "ICAO da empresa"}})
        EXPECT_EQ(w().Find<QGroupBox>(name)->title(), QString::fromUtf8(caption)) << name;

    auto* order = w().Find<RadioGroup>("RadioGroup2");
    EXPECT_TRUE(order->isHidden());
    EXPECT_EQ(order->title(), "Ordenado por");
    EXPECT_EQ(order->ItemIndex(), 0);
    EXPECT_EQ(order->Item(0)->text(), "Horario");
    EXPECT_EQ(order->Item(1)->text(), "Voo");
    auto* days = w().Find<RadioGroup>("radiogroup1");
    EXPECT_FALSE(days->isHidden());
    // Index 7 is the eighth item, "ALL", so the window starts without a narrower choice.
    EXPECT_EQ(days->ItemIndex(), 7);
    EXPECT_EQ(days->Item(7)->text(), "ALL");
}

TEST_F(WindowTest, ShowingAPageFocusesItsEntryEdit) {
    // No page has been shown by the test yet, so this focus comes from the window's own first
    // show.
    EXPECT_EQ(w().FocusName(), "Edit1") << "the first page on the first show";
    // TabSheet1 comes last because it is the current page at the start. Asked for first, it would
    // not be a change of page.
    const std::pair<const char*, const char*> pages[] = {
        {"TabSheet2", "Edit2"}, {"TabSheet4", "Edit4"}, {"TabSheet5", "Edit6"},
        {"TabSheet6", "Edit7"}, {"TabSheet3", "Edit5"}, {"TabSheet1", "Edit1"}};
    for (const auto& [page, edit] : pages) {
        w().ShowPage(page);
        EXPECT_EQ(w().FocusName(), edit) << page;
    }
    // This page has an edit, but showing it must not move the focus there. The empty Label10
    // confirms it, since entering Edit10 would fill that label.
    w().ShowPage("TabSheet7");
    EXPECT_EQ(w().Focus(), form().PageControl1->tabBar()) << "the focus stays where it landed";
    EXPECT_EQ(w().Find<QLabel>("Label10")->text(), "");
    EXPECT_TRUE(w().dialogs.errors.empty());
}

TEST_F(WindowTest, FocusInAndOutOfEdit10ShowsAndEmptiesTheNote) {
    // The page is shown first because a widget on a hidden page does not receive the focus at
    // once.
    w().ShowPage("TabSheet7");
    auto* page = w().Find<DrawPage>("TabSheet7");
    page->Edit10->setFocus();
    EXPECT_EQ(page->Label10->text(), QString::fromUtf8(kAirlineFilterNote));
    // Moving to another control is what makes Edit10 lose the focus, and that empties the label.
    page->BitBtn13->setFocus();
    EXPECT_EQ(page->Label10->text(), "");
}

TEST_F(WindowTest, TotalsPageTakesTheResultGridsPlace) {
    // The grid must start hidden, or the last check could not tell that leaving the totals page is
    // what shows it.
    ASSERT_FALSE(form().SMDBGrid1->isVisible());
    w().ShowPage("TabSheet9");
    EXPECT_FALSE(form().SMDBGrid1->isVisible());
    EXPECT_TRUE(form().SMDBGrid2->isVisible());
    w().ShowPage("TabSheet1");
    EXPECT_FALSE(form().SMDBGrid2->isVisible());
    EXPECT_TRUE(form().SMDBGrid1->isVisible()) << "shown on leaving, even with no search run";
}

TEST_F(WindowTest, ErrorBoundaryShowsTheTextAndStopsThere) {
    bool after = false;
    // Guard runs the function at once and catches what it throws. The error list must then hold
    // exactly this one text.
    form().Guard([&] {
        throw rpl::Error("falha de teste");
        after = true;
    });
    EXPECT_FALSE(after);
    EXPECT_EQ(w().dialogs.errors, std::vector<std::string>{"falha de teste"});
    // Guarded returns a callable instead of running it, hence the second pair of parentheses. A
    // standard exception must be reported by its text just as rpl::Error is.
    form().Guarded([] { throw std::runtime_error("outra"); })();
    EXPECT_EQ(w().dialogs.errors.back(), "outra");
}

TEST(RecordingDialogs, SaveAnswersComeFromTheQueueThenCancel) {
    RecordingDialogs dialogs;
    // One answer is queued for two questions. The second gets an empty name, which stands for
    // cancel, and both proposed names are recorded.
    dialogs.saveAnswers.push_back("saida/x.txt");
    EXPECT_EQ(dialogs.SaveFileName("timetable.txt"), "saida/x.txt");
    EXPECT_EQ(dialogs.SaveFileName("timetable.txt"), "");
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(dialogs.proposedNames, (std::vector<std::string>{"timetable.txt", "timetable.txt"}));
}

}  // namespace
}  // namespace rpl::app::testing
