// A search page made from a row of its table: every kind of control it can hold, the run that
// reads them, the keys and clicks that start it, and what a row that names a missing control does.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTimeEdit>
#include <stdexcept>
#include <string>

#include "app/controls.h"
#include "app/dialogs.h"
#include "app/pages/search_page.h"
#include "app/support/window.h"

namespace rpl::app::testing {
namespace {

// Runs every handler at once and records what the runs read.
class RecordingHost : public SearchPageHost {
  public:
    Dialogs& dialogs() override { return dialogs_; }
    // Called on the spot, so the records are complete when a click returns.
    void RunGuarded(const std::function<void()>& handler) override { handler(); }
    void RunIfIdle(const std::function<void()>& handler) override { handler(); }
    // Takes the work and drops it: neither the work nor what should follow it is run.
    void RunLong(QPushButton*, LongWork, std::function<void()>) override {}
    void Search(const rpl::SearchInput&, const SearchControls&) override {}
    void Plan(const rpl::PlanInput&, const SearchControls&) override {}
    const std::filesystem::path& programDir() const override { return dir_; }
    // The prefix tells notes from runs, and a stray one would upset the tests that compare the
    // whole list.
    void Note(const std::string& text) override { seen.push_back("note " + text); }
    void AddToJourney() override {}
    std::optional<rpl::AfterArrival> AfterJourney() const override { return std::nullopt; }

    // In the order of the calls; the tests compare both the texts and their number.
    std::vector<std::string> seen;

  private:
    RecordingDialogs dialogs_;
    std::filesystem::path dir_;
};

// The functions named in the row are given the page and nothing else, so they reach the host
// through this pointer. It has to be set before a control can start a run.
RecordingHost* hostOfRuns = nullptr;

// Puts all that it reads into one text: pattern, "whole" or "part", date, time and the index of
// the choice. An empty pattern leaves two blanks after "run".
void ReadAll(SearchPage& page) {
    hostOfRuns->seen.push_back(
        "run " + page.Text("Pattern") + " " + (page.Checked("Whole") ? "whole" : "part") + " " +
        page.Date("Day").toString(QStringLiteral("dd/MM/yyyy")).toStdString() + " " +
        page.Time("From").toString(QStringLiteral("HH:mm")).toStdString() + " " +
        std::to_string(page.Choice("Order")));
}

void Other(SearchPage&) { hostOfRuns->seen.push_back("other"); }

// A row with every kind of control the tests need. "Quiet" differs from "Pattern" in that Enter
// does not run the page, and "Side" has an action of its own while "Go" has none and so starts
// .run. The choice starts at index 1, so that index 0 can only come from a click. The tab order is
// unlike the order of the controls, which shows which of the two is followed.
const SearchPageSpec& RichRow() {
    using K = ControlKind;
    // Static, so the reference handed to the page stays good after this function returns; it is
    // built once for all the tests.
    static const SearchPageSpec row{
        .name = "Rich",
        .caption = QStringLiteral("Rica"),
        .controls =
            {
                {.kind = K::kLabel,
                 .name = "Title",
                 .place = {2, 2, 0, 0},
                 .text = QStringLiteral("Padrão:")},
                {.kind = K::kEdit,
                 .name = "Pattern",
                 .place = {50, 2, 80, 21},
                 .edit = {.maxChars = 4}},
                {.kind = K::kEdit, .name = "Quiet", .place = {140, 2, 80, 21}, .enterRuns = false},
                {.kind = K::kCheck,
                 .name = "Whole",
                 .place = {230, 2, 80, 17},
                 .text = QStringLiteral("completa")},
                {.kind = K::kDate, .name = "Day", .place = {320, 2, 90, 21}},
                {.kind = K::kTime, .name = "From", .place = {420, 2, 60, 21}},
                {.kind = K::kChoice,
                 .name = "Order",
                 .place = {2, 30, 140, 33},
                 .text = QStringLiteral("Ordem"),
                 .items = {QStringLiteral("Horário"), QStringLiteral("Voo")},
                 .columns = 2,
                 .index = 1},
                {.kind = K::kButton,
                 .name = "Side",
                 .place = {150, 30, 60, 25},
                 .text = QStringLiteral("Outra"),
                 .action = Other},
                {.kind = K::kButton,
                 .name = "Go",
                 .place = {220, 30, 60, 25},
                 .text = QStringLiteral("Consultar")},
            },
        .tabOrder = {"Go", "Whole", "Pattern"},
        .focus = "Pattern",
        .run = ReadAll,
    };
    return row;
}

class SearchPageRows : public ::testing::Test {
  protected:
    // Focus exists only in an active window, so the page is shown and activated before Shown() is
    // called, after which the first test expects the focus on the row's "Pattern".
    void SetUp() override {
        hostOfRuns = &host;
        page.show();
        QApplication::setActiveWindow(&page);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        page.Shown();
    }
    // The host goes away with the fixture, so the pointer to it must not outlast the test.
    void TearDown() override { hostOfRuns = nullptr; }
    // Declared before the page, which takes a reference to it: members are built in this order and
    // destroyed in the reverse one.
    RecordingHost host;
    SearchPage page{host, RichRow()};
};

TEST_F(SearchPageRows, TheRunReadsEveryKindOfFieldAsTypedAndClicked) {
    ASSERT_EQ(QApplication::focusWidget(), page.Edit("Pattern"));
    QTest::keyClicks(page.Edit("Pattern"), "ab12x");  // four at most, in capitals
    Find<QCheckBox>(page, "Whole").click();
    Find<QDateEdit>(page, "Day").setDate(QDate(2026, 6, 25));
    Find<QTimeEdit>(page, "From").setTime(QTime(21, 30));
    // Control() gives the general widget type, so the group has to be cast to reach its buttons.
    dynamic_cast<RadioGroup*>(page.Control("Order"))->item(0)->click();
    page.button()->click();
    // One record in all: setting the fields and clicking the box and the choice started no run of
    // their own.
    ASSERT_EQ(host.seen.size(), 1u);
    EXPECT_EQ(host.seen[0], "run AB12 whole 25/06/2026 21:30 0");
}

TEST_F(SearchPageRows, EnterAndClicksRunWhatTheRowSays) {
    // The first case also shows what the untouched fields give: no pattern, the box clear, today's
    // date, 00:00 and the row's index 1.
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> seen;
    } cases[] = {
        {"Enter in an edit that runs",
         [&] { QTest::keyClick(page.Edit("Pattern"), Qt::Key_Return); },
         {"run  part " + QDate::currentDate().toString("dd/MM/yyyy").toStdString() + " 00:00 1"}},
        {"Enter in an edit that does not",
         [&] { QTest::keyClick(page.Edit("Quiet"), Qt::Key_Return); },
         {}},
        {"a button with its own action", [&] { page.Button("Side")->click(); }, {"other"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one page and one host, so the earlier records are dropped first.
        host.seen.clear();
        c.act();
        EXPECT_EQ(host.seen, c.seen);
    }
    // "Side" comes before "Go" in the row, yet the page's own button is the one without a separate
    // action.
    EXPECT_EQ(page.button(), page.Button("Go"));
}

TEST_F(SearchPageRows, TabFollowsTheRowsOrder) {
    page.Button("Go")->setFocus();
    // The key is sent to whatever holds the focus, so each step starts where the last one ended.
    // Here it goes from "Go" back to "Whole", against the order in which the controls are listed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), page.Control("Whole"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), page.Edit("Pattern"));
}

TEST_F(SearchPageRows, AMissingOrMistypedControlIsAnError) {
    EXPECT_THROW(page.Control("Nowhere"), std::logic_error);
    // The control exists but is a check box: a wrong kind is refused just as a missing name is.
    EXPECT_THROW(page.Edit("Whole"), std::logic_error);
    // Date and time edits share a base class in Qt, so the check has to tell the two apart and not
    // stop at that base.
    EXPECT_THROW(page.Date("From"), std::logic_error);
    EXPECT_THROW(page.Choice("Pattern"), std::logic_error);
    // The lookup of a page's row follows the same rule: a name without a row throws and does not
    // give an empty row.
    EXPECT_THROW(SearchPageRow("TabSheet3"), std::logic_error);
    EXPECT_EQ(SearchPageRow("TabSheet6").caption, QStringLiteral("por Rota"));
}

}  // namespace
}  // namespace rpl::app::testing
