// The start-up, the window's controls and places, the offset Fuso and its settings file, page
// focus and closing.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <QtGui/QFontInfo>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>

#include <chrono>
#include <fstream>
#include <functional>

#include "app/pages/draw_page.h"
#include "app/pages/maintenance_page.h"
#include "app/pages/totals_page.h"
#include "app/result_grid.h"
#include "app/support/window.h"
#include "core/aerodromes/local_time.h"
#include "report/faces.h"

namespace rpl::app::testing {
namespace {

// Path relative to the folder the Program works in, as WriteFile, ReadFile and file() take it.
// Some Window tests spell the same name out as a literal, so a rename has to change both places.
const char kSettings[] = "rpl_zavok.ini";
// The whole file as it stands after 5 is typed where no file was before: Numero, Texto, Condição
// in that order, with CRLF line ends. The two escapes are the single-byte Latin-1 codes of ç and
// ã, not UTF-8, so the comparison is one of bytes. The second escape ends at the letter o because
// that is no hexadecimal digit.
const std::string kWritten5 = "[Dados]\r\nNumero=2\r\nTexto=5\r\nCondi\xE7\xE3o=1\r\n";

// The settings file is there on purpose, with Texto=3. Edit5 showing "0" and Fuso being 0 then
// prove that the start-up stopped at the missing store, before the settings step, and not that
// there was nothing to read.
TEST(StartUp, MissingStoreGivesItsMessageAndTheWindowOpensEmpty) {
    Program program;
    program.WriteFile(kSettings, "[Dados]\r\nTexto=3\r\n");
    TForm1& form = program.Open();
    EXPECT_EQ(program.dialogs.messages, QStringList{"ERRO - Arquivo de dados não encontrado"});
    EXPECT_TRUE(program.dialogs.errors.isEmpty());
    EXPECT_TRUE(form.isVisible());
    // Panels 0 to 2 are the ones start-up and searches fill. The status bar has a fourth, Panel3,
    // which carries the time offset and is left out here.
    for (int panel = 0; panel < 3; ++panel) EXPECT_EQ(form.panelText(panel), "") << panel;
    // The settings are not read: Edit5 keeps its first text and Fuso is 0.
    EXPECT_EQ(Find<QLineEdit>(form, "Edit5").text(), "0");
    EXPECT_EQ(form.Fuso(), 0);
    EXPECT_FALSE(form.hasStore());
    // sqlite3_open creates a missing file by default, so a start-up that simply tried to open the
    // store would leave an empty cs.sss behind. The next start would then report an invalid file
    // instead of a missing one.
    EXPECT_FALSE(std::filesystem::exists(program.file("cs.sss"))) << "the store was created";
}

TEST(StartUp, WithoutStoreASearchShowsTheErrorAndLeavesTheRest) {
    Program program;
    TForm1& form = program.Open();
    // A marker text: if the failed search wrote a result count or cleared the panel, "antes" would
    // be gone.
    form.SetPanel(2, "antes");
    Type(Find<QLineEdit>(form, "Edit1"), "GLO");
    Find<QPushButton>(form, "BitBtn4").click();
    ASSERT_EQ(program.dialogs.errors.size(), 1);
    EXPECT_TRUE(program.dialogs.errors[0].contains("cs.sss"))
        << program.dialogs.errors[0].toStdString();
    EXPECT_EQ(form.panelText(2), "antes");
    EXPECT_FALSE(form.SMDBGrid1->isVisible());
    // A failed search must leave its button usable, or the user could not try again without
    // restarting.
    EXPECT_TRUE(Find<QPushButton>(form, "BitBtn4").isEnabled());
}

// Three ways to be no usable store, each with the same outcome: one error that starts with the
// same words, an empty window and the file byte for byte as it was. The missing store goes to
// dialogs.messages instead, so the two lists tell the cases apart.
TEST(StartUp, AStoreThatCannotBeOpenedShowsTheEngineTextAndIsLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    // The cases fail at different depths. The text file has no SQLite header. A file of zero
    // length is a valid empty database to SQLite, and the third is a real database, so these two
    // can be refused only by looking for the flight tables.
    const Case cases[] = {
        {"text file",
         [](const auto& p) { std::ofstream(p, std::ios::binary) << "not a database"; }},
        {"empty file", [](const auto& p) { std::ofstream(p, std::ios::binary); }},
        {"SQLite without the flight tables",
         [](const auto& p) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
             sqlite3_exec(db, "CREATE TABLE other (a)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program program;
        program.WriteFile(kSettings, "[Dados]\r\nTexto=3\r\n");
        c.make(program.file("cs.sss"));
        // Read after make and before Open, so that the comparison at the end catches any write the
        // start-up does, such as creating the tables it misses.
        const std::string before = program.ReadFile("cs.sss");
        TForm1& form = program.Open();
        ASSERT_EQ(program.dialogs.errors.size(), 1);
        EXPECT_TRUE(program.dialogs.errors[0].startsWith("Arquivo de dados inválido"))
            << program.dialogs.errors[0].toStdString();
        EXPECT_TRUE(program.dialogs.messages.isEmpty());
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(form.hasStore());
        EXPECT_EQ(form.panelText(0), "");
        // The steps after the failing one do not run.
        EXPECT_EQ(Find<QLineEdit>(form, "Edit5").text(), "0");
        EXPECT_EQ(form.Fuso(), 0);
        EXPECT_EQ(program.ReadFile("cs.sss"), before);
    }
}

TEST(StartUp, StatusPanelsShowTheCountAndTheValidity) {
    struct Case {
        const char* name;
        int flights;
        std::string validity;
        QString first, second;
    };
    // The validity is free text, shown as stored after its label. A store with no flights and no
    // validity is still a good store: it gives a count of 0 and a bare label, with neither message
    // nor error.
    const Case cases[] = {
        {"two flights", 2, "12/10/17", "Total de Vôos carregados: 2",
         "Inicio de validade: 12/10/17"},
        {"empty tables", 0, "", "Total de Vôos carregados: 0", "Inicio de validade: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program program;
        program.CreateStore(std::vector<Flight>(c.flights), c.validity);
        TForm1& form = program.Open();
        EXPECT_EQ(form.panelText(0), c.first);
        EXPECT_EQ(form.panelText(1), c.second);
        EXPECT_EQ(form.panelText(2), "");
        EXPECT_TRUE(program.dialogs.messages.isEmpty());
        EXPECT_TRUE(program.dialogs.errors.isEmpty());
    }
}

// Two results are followed from one value: the text goes into Edit5 as it stands, and Fuso is that
// text converted. They part when the conversion fails: "A" still shows in Edit5, while Fuso stays
// 0 and one error is raised. An empty text is not converted at all, so it raises nothing.
TEST(StartUp, SettingsTextBecomesEdit5AndFuso) {
    struct Case {
        const char* name;
        const char* ini;  // nullptr: no file
        QString edit5;
        int fuso;
        QString error;
    };
    const Case cases[] = {
        {"no settings file", nullptr, "", 0, ""},
        {"Texto 3", "[Dados]\r\nNumero=2\r\nTexto=3\r\nCondi\xE7\xE3o=1\r\n", "3", 3, ""},
        {"Texto A", "[Dados]\r\nTexto=A\r\n", "A", 0, "'A' is not a valid integer value"},
        {"empty Texto", "[Dados]\r\nTexto=\r\n", "", 0, ""},
        {"longer than can be typed", "[Dados]\r\nTexto=10\r\n", "10", 10, ""},
        {"another section", "[Outra]\r\nTexto=4\r\n", "", 0, ""},
    };
    // A new Program for each case, so neither the settings file nor the recorded errors of one
    // case reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program program;
        program.CreateStore();
        if (c.ini != nullptr) program.WriteFile(kSettings, c.ini);
        TForm1& form = program.Open();
        EXPECT_EQ(Find<QLineEdit>(form, "Edit5").text(), c.edit5);
        EXPECT_EQ(form.Fuso(), c.fuso);
        // An empty error stands for an empty list, not for a list holding one empty text.
        // Comparing the whole list also fails if a second error turns up.
        EXPECT_EQ(program.dialogs.errors, c.error.isEmpty() ? QStringList() : QStringList{c.error});
    }
}

// Fuso is subtracted from UTC, so a positive value lies west of Greenwich. The departure is 10:00
// - 3 h = 07:00, and the arrival is 10:00 + 01:30 = 11:30, less 3 h = 08:30. The flight time is a
// duration and must not be shifted, so it stays 01:30.
TEST(StartUp, Texto3ShowsTimesThreeHoursBehindUtc) {
    Program program;
    Flight flight;
    flight.eobt = "10:00";
    flight.eet = "01:30";
    program.CreateStore({flight});
    program.WriteFile(kSettings, "[Dados]\r\nTexto=3\r\n");
    TForm1& form = program.Open();
    Find<QPushButton>(form, "BitBtn11").click();  // an empty route finds every flight
    EXPECT_EQ(Column(form, "eobt"), QStringList{"07:00"});
    EXPECT_EQ(Column(form, "eet"), QStringList{"01:30"});
    EXPECT_EQ(Column(form, "chegada"), QStringList{"08:30"});
}

// Runs the settings through Edit5 as a user does. Open builds store, file and window and puts the
// focus in Edit5; the test types; Leave takes the focus away, and that is the moment the text is
// checked, written and made Fuso. Open must come first, since edit5 is null until then.
class Offset : public ::testing::Test {
  protected:
    // Store and settings file must exist before program.Open(), because the window reads both
    // while starting. Without an ini no file is written, which is the state of a first start.
    void Open(const char* ini = nullptr) {
        program.CreateStore();
        if (ini != nullptr) program.WriteFile(kSettings, ini);
        program.Open();
        edit5 = &Find<QLineEdit>(form(), "Edit5");
        form().PageControl1->setCurrentWidget(form().TabSheet3);
        // The focus matters more than the page: losing it is what sets the offset. If Edit5 did
        // not have it here, Leave would trigger nothing, and the tests that expect nothing written
        // would pass for the wrong reason.
        ASSERT_EQ(QApplication::focusWidget(), edit5);
    }
    // Turning to the first page moves the focus to Edit1, and so out of Edit5.
    void Leave() { form().PageControl1->setCurrentIndex(0); }
    TForm1& form() { return program.form(); }
    // Tells only that the file exists. It has a meaning only in tests that call Open without an
    // ini, since Open itself writes the file otherwise.
    bool Written() const { return std::filesystem::exists(program.file(kSettings)); }

    Program program;
    // Belongs to the window that is open now. A test that closes it and opens another has to look
    // Edit5 up again.
    QLineEdit* edit5 = nullptr;
};

TEST_F(Offset, LeavingEdit5WritesTheSettingsAndSetsFuso) {
    Open();
    QTest::keyClicks(edit5, "5");
    Leave();
    EXPECT_EQ(program.ReadFile(kSettings), kWritten5);
    EXPECT_EQ(form().Fuso(), 5);
    EXPECT_TRUE(program.dialogs.errors.isEmpty());
}

// An empty Edit5 means "no change", not 0: the file keeps Texto=3 and Fuso stays 3. Starting from
// 3 rather than from nothing is what shows the difference.
TEST_F(Offset, LeavingEdit5EmptyWritesNothingRaisesNothingAndKeepsFuso) {
    const std::string ini = "[Dados]\r\nTexto=3\r\n";
    Open(ini.c_str());
    edit5->clear();
    Leave();
    EXPECT_EQ(program.ReadFile(kSettings), ini);
    EXPECT_EQ(form().Fuso(), 3);
    EXPECT_TRUE(program.dialogs.errors.isEmpty()) << program.dialogs.errors.join('|').toStdString();
    EXPECT_TRUE(program.dialogs.messages.isEmpty())
        << program.dialogs.messages.join('|').toStdString();
}

// A first start has no ini: Edit5 is empty, and a click that takes the focus from it goes
// through to its button without a word about the offset.
TEST_F(Offset, OnAFirstStartAClickOutOfTheEmptyEdit5GoesThrough) {
    Open();
    ASSERT_EQ(edit5->text(), "");
    auto& about = Find<QPushButton>(form(), "BitBtn20");
    // A mouse press and not click(): the press moves the focus to the button first, so Edit5 is
    // left before the button acts. click() would run the button without touching the focus.
    QTest::mouseClick(&about, Qt::LeftButton);
    EXPECT_TRUE(program.dialogs.errors.isEmpty()) << program.dialogs.errors.join('|').toStdString();
    // Exactly one message, the button's own. A refusal of the empty offset would make it two or
    // come in its place.
    ASSERT_EQ(program.dialogs.messages.size(), 1);
    EXPECT_TRUE(program.dialogs.messages[0].startsWith("Consulta de vôos da AVORIN"));
    EXPECT_FALSE(Written());
}

// Signed offsets of the world's zones are taken ("-2" for GMT+2); anything else is refused in
// Portuguese before it is written, and Fuso keeps its value.
TEST_F(Offset, ASignedOffsetIsTakenAndAnythingElseRefusedUnwritten) {
    // The file starts at Texto=7, a value none of the accepted cases gives, so a Fuso of 7
    // afterwards can only mean that the text was refused. 14 and -14 are the last accepted values,
    // 15 and -15 the first refused; "-" and "1-" are texts a user can leave half typed.
    const struct {
        const char* typed;
        int fuso;  // what Fuso becomes
        bool written;
    } cases[] = {{"-2", -2, true}, {"14", 14, true}, {"-14", -14, true},
                 {"+3", 3, true},  {"15", 7, false}, {"-15", 7, false},
                 {"b", 7, false},  {"-", 7, false},  {"1-", 7, false}};
    program.CreateStore();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The old window goes before the lists are cleared and the file is rewritten, so whatever
        // it says or saves on closing cannot reach the next case. In the first round no window is
        // open yet, so CloseWindow has to accept that.
        program.CloseWindow();
        program.dialogs.messages.clear();
        program.dialogs.errors.clear();
        program.WriteFile(kSettings, "[Dados]\r\nTexto=7\r\n");
        program.Open();
        edit5 = &Find<QLineEdit>(form(), "Edit5");
        form().PageControl1->setCurrentWidget(form().TabSheet3);
        // The typed keys must replace the 7 from the file; without the selection they would be
        // added to it.
        edit5->selectAll();
        QTest::keyClicks(edit5, c.typed);
        // The edit lets wrong characters such as "b" stand while typing. The refusal comes on
        // leaving, so its message can quote the text.
        EXPECT_EQ(edit5->text(), c.typed) << "Edit5 changes no case";
        Leave();
        EXPECT_EQ(form().Fuso(), c.fuso);
        EXPECT_TRUE(program.dialogs.errors.isEmpty());
        if (c.written) {
            EXPECT_TRUE(program.dialogs.messages.isEmpty());
            // Texto is replaced where it stood, and the keys the file lacked are added after it;
            // hence an order other than that of kWritten5, where the file is new. The text is
            // stored as typed: "+3" is written with its sign although Fuso is 3.
            EXPECT_EQ(program.ReadFile(kSettings), "[Dados]\r\nTexto=" + std::string(c.typed) +
                                                       "\r\nNumero=2\r\nCondi\xE7\xE3o=1\r\n");
        } else {
            // The refusal is a message and not an error, unlike a bad Texto met at start-up, which
            // goes to dialogs.errors. The whole list is compared, so it must be said once and not
            // again for a second loss of focus.
            EXPECT_EQ(program.dialogs.messages,
                      QStringList{QStringLiteral("Fuso inválido: '%1'. Digite um número inteiro "
                                                 "de -14 a 14: para GMT -3 digite 3, para GMT +2 "
                                                 "digite -2.")
                                      .arg(c.typed)});
            EXPECT_EQ(program.ReadFile(kSettings), "[Dados]\r\nTexto=7\r\n");
        }
    }
}

// Room for three characters: the fourth key, 5, is dropped without a message. That is just enough
// for the longest accepted value, "-14".
TEST_F(Offset, Edit5TakesASignAndTwoDigits) {
    Open();
    QTest::keyClicks(edit5, "-145");
    EXPECT_EQ(edit5->text(), "-14");
}

// Closing does not count as leaving the edit, so the typed 5 is lost and Fuso keeps its 0.
// Written() covers the window's place as well: a window that was neither moved nor resized saves
// nothing. The form can still be asked after close(), which hides it but leaves the object.
TEST_F(Offset, ClosingWithoutLeavingEdit5WritesNothingAndDropsTheStore) {
    Open();
    QTest::keyClicks(edit5, "5");
    form().close();
    EXPECT_FALSE(Written());
    EXPECT_EQ(form().Fuso(), 0);
    EXPECT_FALSE(form().hasStore());
    EXPECT_TRUE(program.dialogs.errors.isEmpty());
}

TEST(Window, CaptionSizeAndFont) {
    Program program;
    program.CreateStore();
    TForm1& form = program.Open();
    EXPECT_EQ(form.windowTitle(), "Consulta de vôos da AVORIN - v.1.7 alpha");
    EXPECT_EQ(form.size(), QSize(622, 413));
    // font() gives back the family that was asked for, whether or not the system has it. The face
    // really drawn is looked up with QFontInfo in the test of the least size.
    EXPECT_EQ(form.font().family(), "MS Sans Serif");
    EXPECT_EQ(form.font().pointSize(), 8);
}

TEST(Window, ControlsAtTheirPlaces) {
    Program program;
    program.CreateStore();
    TForm1& form = program.Open();
    // geometry() is relative to the parent widget, so places on different pages or in different
    // group boxes do not compare with each other. Some overhang their parent: SMDBGrid2 runs from
    // -8 to 625 in a window 622 wide. Hidden controls are listed too, since they keep their
    // geometry.
    const std::pair<const char*, QRect> places[] = {
        {"Image1", {4, 72, 614, 321}},      {"StatusBar1", {1, 393, 624, 19}},
        {"PageControl1", {0, 0, 622, 70}},  {"SMDBGrid1", {0, 72, 621, 321}},
        {"Memo1", {8, 264, 577, 89}},       {"SMDBGrid2", {-8, 72, 633, 281}},
        {"Edit1", {50, 3, 73, 21}},         {"BitBtn4", {141, 2, 75, 25}},
        {"RadioGroup2", {224, 1, 137, 33}}, {"Edit2", {48, 0, 52, 21}},
        {"Edit3", {104, 0, 52, 21}},        {"BitBtn5", {200, 8, 75, 25}},
        {"Edit4", {16, 16, 57, 21}},        {"GroupBox1", {152, 0, 97, 41}},
        {"Edit9", {8, 16, 57, 21}},         {"GroupBox2", {256, 0, 97, 41}},
        {"Edit8", {8, 16, 73, 21}},         {"BitBtn2", {369, 1, 57, 20}},
        {"BitBtn1", {368, 21, 59, 24}},     {"radiogroup1", {427, -5, 185, 46}},
        {"BitBtn9", {92, 32, 75, 20}},      {"Edit6", {176, 8, 57, 21}},
        {"BitBtn3", {248, 8, 57, 25}},      {"Edit7", {158, 3, 121, 21}},
        {"BitBtn11", {287, 3, 75, 24}},     {"Edit5", {64, 8, 23, 21}},
        {"BitBtn6", {144, 8, 153, 25}},     {"BitBtn7", {352, 8, 97, 25}},
        {"BitBtn8", {464, 8, 97, 25}},      {"BitBtn12", {280, 8, 75, 25}},
        {"BitBtn17", {536, 0, 75, 25}},     {"GroupBox3", {248, 0, 97, 41}},
        {"Edit10", {11, 14, 41, 21}},       {"BitBtn13", {426, 2, 75, 25}},
        {"BitBtn14", {144, 8, 75, 25}},     {"BitBtn15", {224, 8, 75, 25}},
        {"BitBtn16", {312, 8, 75, 25}},
    };
    for (const auto& [name, place] : places)
        EXPECT_EQ(Find<QWidget>(form, name).geometry(), place) << name;
    // For labels the upper left corner is compared and the size left open.
    const std::pair<const char*, QPoint> labels[] = {
        {"Label7", {16, 8}},   {"Label1", {371, 8}},  {"Label8", {49, 24}},  {"Label3", {336, 8}},
        {"Label9", {8, 0}},    {"Label5", {80, 20}},  {"Label6", {8, 16}},   {"Label4", {336, 16}},
        {"Label11", {4, 10}},  {"Label12", {8, 24}},  {"Label2", {13, 13}},  {"Label13", {88, 16}},
        {"Label15", {16, 8}},  {"Label16", {16, 24}}, {"Label14", {32, 16}}, {"Label10", {352, 27}},
        {"Label17", {32, 16}},
    };
    for (const auto& [name, at] : labels) EXPECT_EQ(Find<QLabel>(form, name).pos(), at) << name;
    EXPECT_EQ(Find<QLabel>(form, "Panel0").width(), 200) << "while the others fit";
    EXPECT_EQ(Find<QLabel>(form, "Panel1").width(), 200);
    EXPECT_GT(Find<QLabel>(form, "Panel2").width(), 100) << "the third panel stretches";
    EXPECT_EQ(Find<QLabel>(form, "Image1").pixmap().size(), QSize(614, 321)) << "the banner";
}

// The banner is compiled in already decoded: the window shows exactly the picture of the data
// file, pixel for pixel.
TEST(Window, TheBannerIsThePictureOfItsDataFile) {
    Program program;
    TForm1& form = program.Open();
    // QImage's equality also looks at the format, and a pixmap may come back in another one than
    // the file was read in. Bringing both to RGB32 leaves the pixels to decide.
    const QImage file = QImage(QStringLiteral(RPL_DATA_DIR "/banner-window.png"))
                            .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(file.isNull());
    const QImage shown =
        Find<QLabel>(form, "Image1").pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), file.size());
    EXPECT_TRUE(shown == file) << "pixels or colour space differ";
}

// From 622x413 to 800x500 the window gains 178 across and 87 down. The grid takes both: 621 + 178
// = 799 and 321 + 87 = 408. The pages take the width alone and stay 70 high. The status bar widens
// to 624 + 178 = 802 and moves down to 393 + 87 = 480. The banner stays where it was.
TEST(Window, TheGridFollowsTheWindowsSize) {
    Program program;
    program.CreateStore();
    TForm1& form = program.Open();
    form.resize(800, 500);
    EXPECT_EQ(form.SMDBGrid1->geometry(), QRect(0, 72, 799, 408));
    EXPECT_EQ(form.PageControl1->geometry(), QRect(0, 0, 800, 70));
    EXPECT_EQ(form.StatusBar1->geometry(), QRect(1, 480, 802, 19));
    EXPECT_EQ(Find<QWidget>(form, "Image1").geometry(), QRect(4, 72, 614, 321));
}

// At the window's least width, with the longest texts of each panel, in either time mode, no
// panel of the status bar is cut and all of them are on the bar.
TEST(Window, NoStatusPanelIsCutAtTheLeastWidth) {
    Program program;
    program.CreateStore();
    TForm1& form = program.Open();
    for (const bool aerodrome : {false, true}) {
        form.setAerodromeTime(aerodrome);
        form.SetPanel(0, QStringLiteral("Total de Vôos carregados: 1000000"));
        form.SetPanel(1, QStringLiteral("Inicio de validade: 25jun.2026"));
        form.SetPanel(2, QStringLiteral("Número de vôos encontrados: 1000000"));
        // A new text only marks the layout as out of date. Handling the pending events and
        // activating the layout gives the labels their new widths; without this the old ones would
        // be measured.
        QCoreApplication::processEvents();
        form.StatusBar1->layout()->activate();
        int right = 0;
        for (int i = 0; i < 4; ++i) {
            auto& panel = Find<QLabel>(form, ("Panel" + std::to_string(i)).c_str());
            SCOPED_TRACE(panel.text().toStdString());
            // contentsRect leaves out the frame and margins, where no text is drawn, so this is
            // the room the text really has.
            EXPECT_GE(panel.contentsRect().width(),
                      panel.fontMetrics().horizontalAdvance(panel.text()));
            EXPECT_GE(panel.geometry().left(), right) << "overlaps the panel before";
            right = panel.geometry().right();
        }
        EXPECT_LE(right, form.StatusBar1->width());
    }
}

// The status bar gives the edition's start and end once every flight has been read, and a line
// that does not block says when the data have run out, with the way to new ones.
TEST(Window, TheValidityEndsShowAndRunOutDataSayWhenWithTheWayToUpdate) {
    using namespace std::chrono;
    // The form in which a flight stores its dates: 25 June 2026 becomes "250626", with the year
    // reduced to two digits. The lambda after it gives the form the window shows, "25/06/2026".
    const auto ddmmyy = [](sys_days day) {
        const year_month_day ymd{day};
        char text[16];
        std::snprintf(text, sizeof text, "%02u%02u%02d", unsigned(ymd.day()), unsigned(ymd.month()),
                      int(ymd.year()) % 100);
        return std::string(text);
    };
    const auto shown = [](sys_days day) {
        const year_month_day ymd{day};
        return QStringLiteral("%1/%2/%3")
            .arg(unsigned(ymd.day()), 2, 10, QLatin1Char('0'))
            .arg(unsigned(ymd.month()), 2, 10, QLatin1Char('0'))
            .arg(int(ymd.year()));
    };
    // The ends are counted from today so that the cases do not age. Three days to either side
    // leave the outcome the same even if the date changes while the test runs.
    const sys_days today = rpl::TodayUtc();
    const sys_days start = 2026y / June / 25;
    const struct {
        const char* what;
        sys_days end;
        bool expired;
    } cases[] = {{"ran out", today - days(3), true}, {"still valid", today + days(3), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Program program;
        program.CreateStore({{.voo = "GLO1", .desde = ddmmyy(start), .ate = ddmmyy(c.end)}},
                            "25jun.2026");
        TForm1& form = program.Open();
        const QString panel = "Válido de 25/06/2026 a " + shown(c.end);
        // The panel opens with the store's validity text and takes this form later, when the
        // flights' own dates have been read. QTRY keeps the event loop running while it waits, for
        // up to five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(form.panelText(1), panel, 5000);
        EXPECT_TRUE(program.dialogs.messages.isEmpty()) << "nothing modal";
        auto* line = form.findChild<QLabel*>("ExpiredLine");
        // Data that are still valid may have no line at all or a hidden one; both count as not
        // shown, so the pointer is tested before it is used.
        EXPECT_EQ(line != nullptr && line->isVisible(), c.expired);
        if (!c.expired || line == nullptr) continue;
        // The label holds rich text: a plain sentence and then the link's tag. Cutting at the
        // first '<' compares the sentence without fixing how the tag is written.
        EXPECT_EQ(line->text().left(line->text().indexOf('<')),
                  "Dados vencidos em " + shown(c.end) + " — ");
        EXPECT_TRUE(line->text().contains(">Atualizar voos</a>"));
        // By keys: Tab reaches the line at its first link, and Enter follows it.
        form.activateWindow();
        // The limit of 80 presses turns a focus chain that misses the line into a failure below
        // instead of an endless loop. Each key goes to the widget that has the focus at that
        // moment, as a user's would.
        for (int tab = 0; tab < 80 && !line->hasFocus(); ++tab)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form,
                            Qt::Key_Tab);
        ASSERT_TRUE(line->hasFocus()) << "Tab reaches the line";
        QTest::keyClick(line, Qt::Key_Return);
        EXPECT_FALSE(line->isVisible());
        EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet3) << "at Atualizar voos";
    }
}

// While the line of run-out data shows, the grids start under it at any size of the window:
// every title in sight is the title row's under the mouse, and a click on it sorts. Closed, the
// line gives the grids their places back.
TEST(Window, TheRunOutDataLineCoversNoTitleOfTheGridAndGivesItsRoomBack) {
    Program program;
    program.CreateStore({{.voo = "GLO1", .desde = "250626", .ate = "010726"},
                         {.voo = "GLO2", .desde = "250626", .ate = "010726"}},
                        "25jun.2026");
    TForm1& form = program.Open();
    // The line appears once the flights have been read, which may be after Open returns.
    // Everything below depends on it, so the test waits here.
    QTRY_VERIFY_WITH_TIMEOUT(form.ExpiredLine != nullptr && form.ExpiredLine->isVisible(), 5000);
    QLabel& line = *form.ExpiredLine;
    Find<QLineEdit>(form, "Edit1").setText("GLO");
    Find<QPushButton>(form, "BitBtn4").click();
    ResultGrid& grid = *form.SMDBGrid1;
    ASSERT_TRUE(grid.isVisible());
    QHeaderView& titles = *grid.horizontalHeader();
    // Checked by its geometry alone, so it does not have to be on show: the line must move both
    // grids, not just the one in sight.
    QTableView& totals = *form.TabSheet9->SMDBGrid2;
    for (const QSize size : {QSize(622, 413), QSize(900, 600)}) {
        SCOPED_TRACE(size.width());
        form.resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(line.geometry().top(), 72) << "over the grid's part";
        EXPECT_FALSE(line.geometry().intersects(grid.geometry()));
        EXPECT_FALSE(line.geometry().intersects(totals.geometry()));
        // QRect::bottom() is the last row inside, top + height - 1, so one more gives the first
        // row below. The grid must end exactly at the status bar: it loses the line's height at
        // its top and is not pushed down.
        EXPECT_EQ(grid.geometry().bottom() + 1, form.StatusBar1->geometry().top());
        for (int c = 0; c < titles.count(); ++c) {
            // The middle of each title, in the viewport's coordinates. Titles lie from left to
            // right, so the first one whose middle is past the right edge ends the loop.
            const QPoint at(titles.sectionViewportPosition(c) + titles.sectionSize(c) / 2,
                            titles.height() / 2);
            if (at.x() >= titles.viewport()->width()) break;
            const QPoint onForm = titles.viewport()->mapTo(&form, at);
            // childAt gives the topmost visible widget at a point. If the line lay over the
            // titles, it would be found here in place of the header's viewport.
            EXPECT_EQ(form.childAt(onForm), titles.viewport()) << "title " << c;
        }
        const int column = ColumnOf(form, QStringLiteral("voo"));
        const QPoint voo = titles.viewport()->mapTo(
            &form, QPoint(titles.sectionViewportPosition(column) + 8, titles.height() / 2));
        QWidget* under = form.childAt(voo);
        ASSERT_NE(under, nullptr);
        // The click goes to whatever lies at that point, not straight to the header, so a widget
        // in the way would swallow it as it would a user's.
        QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(&form, voo));
        // Either direction counts, because the second size clicks the same title again.
        EXPECT_NE(grid.resultModel()->marker(column), SortMarker::None) << "the click sorted";
    }
    // Sends what the line's closing link would send. The window then goes back to its first size,
    // so that the grids can be compared with the places they have without the line.
    emit line.linkActivated("fechar");
    form.resize(622, 413);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.geometry(), QRect(0, 72, 621, 321));
    EXPECT_EQ(totals.geometry(), QRect(-8, 72, 633, 281));
}

// The design's pages in their order, its two hidden ones after them, then the planning page.
TEST(Window, PagesInTheirOrderWithTheLastTwoTabsHidden) {
    Program program;
    program.CreateStore();
    TForm1& form = program.Open();
    // Names and indexes do not run together: TabSheet3 is page 5 and TabSheet4 is page 2. The
    // hidden pages keep indexes 7 and 8, which puts the planning page at 9. Tests that turn pages
    // by number rely on this order.
    const std::pair<const char*, QString> pages[] = {
        {"TabSheet1", "por Voo"},        {"TabSheet2", "por Origem - Destino"},
        {"TabSheet4", "Time Table "},    {"TabSheet5", "por Aeronave"},
        {"TabSheet6", "por Rota"},       {"TabSheet3", "Manutenção"},
        {"TabSheet7", "Sorteio de Voo"}, {"TabSheet8", "TabSheet8"},
        {"TabSheet9", "TabSheet9"},      {"TabSheetPlan", "Planejar"},
    };
    QTabWidget* tabs = form.PageControl1;
    ASSERT_EQ(tabs->count(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(tabs->widget(i)->objectName(), pages[i].first);
        EXPECT_EQ(tabs->tabText(i), pages[i].second);
        EXPECT_EQ(tabs->isTabVisible(i), i < 7 || i == 9) << pages[i].first;
    }
    EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST(Window, NoSmallerThanItsFirstSizeSoTheBannerStaysBehindThePanels) {
    Program program;
    program.CreateStore();
    program.WriteFile("rpl_zavok.ini", "[Dados]\r\nTexto=3\r\n");
    TForm1& form = program.Open();
    form.resize(300, 200);
    EXPECT_EQ(form.size(), QSize(622, 413));
    // The banner ends at 72 + 321 = 393, just where the status bar starts at this size. A lower
    // window would push the bar over the picture.
    EXPECT_GE(form.StatusBar1->geometry().top(), Find<QWidget>(form, "Image1").geometry().bottom());
    EXPECT_EQ(QFontInfo(form.font()).family(), rpl::report::ArialFace()) << "the report's face";
    // The three panels and the offset whole at that size, with the longest counts they show.
    QLabel& count = Find<QLabel>(form, "Panel2");
    QLabel& offset = Find<QLabel>(form, "Panel3");
    // The character is the minus sign U+2212, not a hyphen; the 3 after it is text, as the escape
    // takes exactly four digits. A positive Fuso is shown with a minus because it counts hours
    // behind UTC.
    EXPECT_EQ(offset.text(), QStringLiteral("Hora local: UTC\u22123"));
    for (const QString& text : {QStringLiteral("Número de vôos encontrados: 99999"),
                                QStringLiteral("Não foram encontrados resultados")}) {
        form.SetPanel(2, text);
        QCoreApplication::processEvents();
        form.StatusBar1->layout()->activate();
        EXPECT_GE(count.width(), count.fontMetrics().horizontalAdvance(text)) << text.toStdString();
    }
    // Measured against the text it has now, since the panel may shorten it when panel 2 needs the
    // room.
    EXPECT_GE(offset.width(), offset.fontMetrics().horizontalAdvance(offset.text()));
    EXPECT_LE(offset.geometry().right(), form.StatusBar1->width());
    // Leaving Edit5 with another offset names it at once.
    form.PageControl1->setCurrentWidget(form.TabSheet3);
    QLineEdit& edit5 = Find<QLineEdit>(form, "Edit5");
    edit5.setFocus();
    // setText does not set the offset by itself; the moves of focus and page that follow do. Panel
    // 2 still holds its long text then, so the panel shows the short form and its tool tip keeps
    // the full one.
    edit5.setText("5");
    Find<QLineEdit>(form, "Edit1").setFocus();
    form.PageControl1->setCurrentIndex(0);
    EXPECT_EQ(offset.toolTip(), QStringLiteral("Hora local: UTC\u22125"));
    EXPECT_EQ(offset.text(), QStringLiteral("UTC\u22125")) << "beside the long count";
}

// Three starts on one file: the first window is moved and resized and saves its place on closing,
// the second must open there and save nothing, and the third gets a place that cannot be used. The
// blocks end the use of form before the next Open gives another window.
TEST(Window, SizeAndPlaceAreKeptInASectionOfTheirOwn) {
    Program program;
    program.CreateStore();
    const std::string dados = "[Dados]\r\nNumero=2\r\nTexto=3\r\nCondi\xE7\xE3o=1\r\n";
    program.WriteFile("rpl_zavok.ini", dados);
    {
        TForm1& form = program.Open();
        form.resize(700, 480);
        form.move(40, 30);
        form.close();
        program.CloseWindow();
    }
    const std::string written = program.ReadFile("rpl_zavok.ini");
    // Comparing the leading bytes shows that the new section is added behind Dados without
    // rewriting its order, line ends or single-byte accents.
    EXPECT_EQ(written.substr(0, dados.size()), dados) << "section Dados as it was";
    EXPECT_NE(written.find("[Janela]\r\nEsquerda=40\r\nTopo=30\r\nLargura=700\r\nAltura=480\r\n"),
              std::string::npos)
        << written;
    {
        TForm1& form = program.Open();
        EXPECT_EQ(form.size(), QSize(700, 480));
        EXPECT_EQ(form.pos(), QPoint(40, 30));
        form.close();
        program.CloseWindow();
    }
    EXPECT_EQ(program.ReadFile("rpl_zavok.ini"), written) << "unmoved, nothing is written";
    // A place saved smaller than the window may be, or off every screen, opens at the minimum
    // size, centred.
    program.WriteFile(
        "rpl_zavok.ini",
        dados + "[Janela]\r\nEsquerda=-9000\r\nTopo=-9000\r\nLargura=10\r\nAltura=10\r\n");
    TForm1& form = program.Open();
    EXPECT_EQ(form.size(), QSize(622, 413));
    // The centre of the frame is tested, not an exact position, so the test does not depend on the
    // screen's size.
    EXPECT_TRUE(form.screen()->availableGeometry().contains(form.frameGeometry().center()));
}

TEST(Window, NoKeyWheelOrClickReachesTheHiddenPages) {
    Program program;
    program.CreateStore();
    TForm1& form = program.Open();
    QTabWidget* tabs = form.PageControl1;
    QTabBar* bar = tabs->tabBar();
    const auto hidden = [&] {
        return tabs->currentWidget() == form.TabSheet8 || tabs->currentWidget() == form.TabSheet9;
    };
    // The keys go where the user's keys go: to the widget with the focus.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // With no focused widget the key goes to the active window, so a walk does not end when a
        // page leaves the focus nowhere.
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr) target = QApplication::activeWindow();
        QTest::keyClick(target, key, modifiers);
    };
    struct Walk {
        const char* name;
        std::function<void()> step;
    };
    // Each way of changing pages, by the window's shortcuts, by keys on the tab bar and by the
    // wheel, has to skip indexes 7 and 8. The steps are taken both ways because the gap can be met
    // from either side.
    const Walk walks[] = {
        {"Ctrl+Tab", [&] { press(Qt::Key_Tab, Qt::ControlModifier); }},
        {"Ctrl+Shift+Tab",
         [&] { press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"Ctrl+PgDown", [&] { press(Qt::Key_PageDown, Qt::ControlModifier); }},
        {"Ctrl+PgUp", [&] { press(Qt::Key_PageUp, Qt::ControlModifier); }},
        {"Right on the tabs", [&] { QTest::keyClick(bar, Qt::Key_Right); }},
        {"Left on the tabs", [&] { QTest::keyClick(bar, Qt::Key_Left); }},
        {"End on the tabs", [&] { QTest::keyClick(bar, Qt::Key_End); }},
        {"wheel on the tabs",
         [&] {
             // An angle of -120 is one notch of a common wheel, turned downwards. The event is
             // built by hand and sent straight to the bar, with its position inside the first tab.
             const QPointF at(bar->tabRect(0).center());
             QWheelEvent wheel(at, bar->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(bar, &wheel);
         }},
    };
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.name);
        tabs->setCurrentIndex(0);
        int visited = 0;
        QWidget* last = nullptr;
        // Twenty steps are twice the number of tabs, so a walk that wraps round passes the gap
        // more than once. The check stands inside the loop because a hidden page shown for a
        // single step would be missed at the end.
        for (int i = 0; i < 20; ++i) {
            walk.step();
            ASSERT_FALSE(hidden())
                << "step " << i << ": " << tabs->currentWidget()->objectName().toStdString();
            if (tabs->currentWidget() != last) ++visited;
            last = tabs->currentWidget();
        }
        EXPECT_GT(visited, 0) << "the walk moves through the visible pages";
    }
    // A click where the hidden tabs would be, past the last visible one.
    const QRect lastTab = bar->tabRect(6);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      QPoint(lastTab.right() + 20, lastTab.center().y()));
    EXPECT_FALSE(hidden());
    EXPECT_FALSE(form.TabSheet8->isVisible());
    EXPECT_FALSE(form.TabSheet9->isVisible());
}

TEST(Window, HiddenControlsAreBuiltButNotShown) {
    Program program;
    program.CreateStore();
    TForm1& form = program.Open();
    const struct {
        const char* name;
        int page;  // whose page is made current first; -1: on the window
    } hidden[] = {
        {"RadioGroup2", 0}, {"BitBtn9", 2},  {"BitBtn6", 5},    {"BitBtn7", 5}, {"BitBtn8", 5},
        {"BitBtn12", 5},    {"BitBtn17", 5}, {"SMDBGrid1", -1}, {"Memo1", -1},  {"SMDBGrid2", -1},
    };
    for (const auto& h : hidden) {
        // isVisible() is false for any control on a page that is not current. Without turning to
        // its page first, the check would hold for controls that are shown as well.
        if (h.page >= 0) form.PageControl1->setCurrentIndex(h.page);
        EXPECT_FALSE(Find<QWidget>(form, h.name).isVisible()) << h.name;
    }
    EXPECT_FALSE(Find<QPushButton>(form, "BitBtn2").isEnabled());
    EXPECT_EQ(Find<QLabel>(form, "Label5").text(), ".");
    EXPECT_EQ(Find<QLabel>(form, "Label14").text(), "     ");
    EXPECT_EQ(Find<QLabel>(form, "Label17").text(), "Label17");
}

TEST(Window, HintsAreToolTipsExceptWhereThey_reOff) {
    Program program;
    program.CreateStore();
    TForm1& form = program.Open();
    // The texts are compared exactly, with their trailing and double spaces.
    const std::pair<const char*, QString> shown[] = {
        {"Edit1", "exemplo: GLO1757 ou 1757"},
        {"Edit2", "entre com o código ICAO de origem"},
        {"Edit3", "entre com o código ICAO de destino"},
        {"Edit4", "entre com o código ICAO da localidade"},
        {"Edit9", "Entre com parte do ICAO da empresa. EX. VRG  GLO  TAM  "},
        {"Edit8", "Entre parte do tipo da aeronave . EX 737  320 319"},
        {"Edit6", "ex. 737 , 733, 732, MD11, 320"},
        {"Edit5", "entre com seu FUSO em relacao ao horario ZULU. ex.(GMT-3 entre com 3)"},
    };
    for (const auto& [name, hint] : shown)
        EXPECT_EQ(Find<QLineEdit>(form, name).toolTip(), hint) << name;
    EXPECT_EQ(Find<QLineEdit>(form, "Edit7").toolTip(), "");
    // Edit7 keeps its hint as a property while its tool tip stays empty, so the text is there but
    // is not shown.
    EXPECT_EQ(Find<QLineEdit>(form, "Edit7").property("hint").toString(), "ex. UA310");
    EXPECT_EQ(Find<QLineEdit>(form, "Edit10").toolTip(), "");
}

TEST(Window, ShowingAPageFocusesItsEntryEdit) {
    Program program;
    program.CreateStore();
    TForm1& form = program.Open();
    EXPECT_EQ(QApplication::focusWidget(), &Find<QLineEdit>(form, "Edit1")) << "at first show";
    // Page 0 comes last because it is already current at the start; asking for it first would
    // change nothing and so test nothing. Coming from page 5, it also takes the focus out of an
    // empty Edit5.
    const std::pair<int, const char*> pages[] = {{1, "Edit2"}, {2, "Edit4"}, {3, "Edit6"},
                                                 {4, "Edit7"}, {5, "Edit5"}, {0, "Edit1"}};
    for (const auto& [page, edit] : pages) {
        form.PageControl1->setCurrentIndex(page);
        EXPECT_EQ(QApplication::focusWidget(), &Find<QLineEdit>(form, edit)) << edit;
    }
    program.dialogs.errors.clear();  // leaving the empty Edit5 converts nothing
    form.PageControl1->setCurrentWidget(form.TabSheet7);
    // TabSheet7 is the exception: showing it does not put the focus in its edit.
    EXPECT_NE(QApplication::focusWidget(), &Find<QLineEdit>(form, "Edit10"));
    EXPECT_EQ(Find<QLabel>(form, "Label10").text(), "");
}

}  // namespace
}  // namespace rpl::app::testing
