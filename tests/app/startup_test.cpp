// Start-up of the window: the store beside the program, the status panels, the offset read from
// the settings file, and every failure of the start-up leaving a window that opens.
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "app/pages/maintenance_page.h"
#include "support/window.h"

namespace rpl::app::testing {
namespace {

TEST(StartUp, MissingStoreSaysSoAndTheWindowStillOpens) {
    TempDir dir;
    Window w(dir.path());
    EXPECT_EQ(w.dialogs.messages,
              std::vector<std::string>{"ERRO - Arquivo de dados não encontrado"});
    EXPECT_TRUE(w.dialogs.errors.empty());
    EXPECT_TRUE(w.form().isVisible());
    for (int panel = 0; panel < 3; ++panel) EXPECT_EQ(w.Panel(panel), "") << "panel " << panel;
    EXPECT_EQ(w.EditNamed("Edit5")->text(), "0");
    EXPECT_EQ(w.form().Fuso(), 0);
    EXPECT_FALSE(w.form().HasStore());
    EXPECT_FALSE(std::filesystem::exists(dir / "cs.sss"))
        << "the window must never create the store";

    // Whatever needs the store later fails in the error box, and the page stays usable.
    w.Type("Edit1", "GLO");
    w.Enter("Edit1");
    ASSERT_EQ(w.dialogs.errors.size(), 1u);
    EXPECT_NE(w.dialogs.errors[0].find("Arquivo de dados não encontrado"), std::string::npos);
    EXPECT_FALSE(w.GridShown());
    EXPECT_TRUE(w.Find<QPushButton>("BitBtn4")->isEnabled());
}

TEST(StartUp, ForeignFileIsReportedAndLeftAsItWas) {
    TempDir dir;
    const std::string bytes = "this is no database\n";
    WriteBytes(dir / "cs.sss", bytes);
    WriteTexto(dir.path(), "3");
    Window w(dir.path());
    ASSERT_EQ(w.dialogs.errors.size(), 1u);
    EXPECT_NE(w.dialogs.errors[0].find("Arquivo de dados inválido"), std::string::npos)
        << w.dialogs.errors[0];
    EXPECT_TRUE(w.dialogs.messages.empty());
    EXPECT_TRUE(w.form().isVisible());
    EXPECT_EQ(w.Panel(0), "");
    // The steps after the failing one did not run: no settings read.
    EXPECT_EQ(w.EditNamed("Edit5")->text(), "0");
    EXPECT_EQ(w.form().Fuso(), 0);
    EXPECT_EQ(ReadBytes(dir / "cs.sss"), bytes);
}

TEST(StartUp, OpensTheStoreBesideTheProgramNotInTheCurrentFolder) {
    TempDir program, elsewhere;
    MakeStore(program.path(), {Flight{}, Flight{}}, "01/03/26");
    MakeStore(elsewhere.path(), {Flight{}});
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.path());
    {
        Window w(program.path());
        EXPECT_EQ(w.Panel(0), "Total de Vôos carregados: 2");
        EXPECT_EQ(w.Panel(1), "Inicio de validade: 01/03/26");
        EXPECT_EQ(w.Panel(2), "");
    }
    std::filesystem::current_path(before);
}

TEST(StartUp, EmptyValidityTableGivesAnEmptyText) {
    TempDir dir;
    MakeStore(dir.path(), {});
    Window w(dir.path());
    EXPECT_EQ(w.Panel(0), "Total de Vôos carregados: 0");
    EXPECT_EQ(w.Panel(1), "Inicio de validade: ");
}

struct SettingsCase {
    const char* name;
    const char* file;  // nullptr: no settings file
    const char* edit5;
    int fuso;
    const char* error;  // "" when none
};

TEST(StartUp, OffsetFromTheSettingsFile) {
    const SettingsCase cases[] = {
        {"no settings file", nullptr, "", 0, ""},
        {"no section Dados", "[Outra]\r\nTexto=4\r\n", "", 0, ""},
        {"Texto 3", "[Dados]\r\nNumero=2\r\nTexto=3\r\nCondi\xE7\xE3o=1\r\n", "3", 3, ""},
        {"not an integer", "[Dados]\r\nTexto=A\r\n", "A", 0, "'A' is not a valid integer value"},
        {"longer than the edit takes", "[Dados]\r\nTexto=-3\r\n", "-3", -3, ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        MakeStore(dir.path(), {});
        if (c.file) WriteBytes(dir / "rpl_zavok.ini", c.file);
        Window w(dir.path());
        EXPECT_EQ(w.EditNamed("Edit5")->text().toStdString(), c.edit5) << c.name;
        EXPECT_EQ(w.form().Fuso(), c.fuso) << c.name;
        const std::vector<std::string> errors =
            *c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{};
        EXPECT_EQ(w.dialogs.errors, errors) << c.name;
    }
}

struct ProjectionCase {
    const char* texto;
    const char* eobt;
    const char* eet;
    const char* chegada;
};

TEST(StartUp, SearchesShowTimesShiftedByTheOffsetRead) {
    const ProjectionCase cases[] = {{"3", "07:00", "01:30", "08:30"},
                                    {"0", "10:00", "01:30", "11:30"}};
    for (const auto& c : cases) {
        TempDir dir;
        Flight flight;
        flight.eobt = "10:00";
        flight.eet = "01:30";
        MakeStore(dir.path(), {flight});
        WriteTexto(dir.path(), c.texto);
        Window w(dir.path());
        w.Type("Edit1", "GLO");
        w.Enter("Edit1");
        EXPECT_EQ(w.Column("eobt"), std::vector<std::string>{c.eobt}) << "Texto " << c.texto;
        EXPECT_EQ(w.Column("eet"), std::vector<std::string>{c.eet}) << "Texto " << c.texto;
        EXPECT_EQ(w.Column("chegada"), std::vector<std::string>{c.chegada}) << "Texto " << c.texto;
    }
}

TEST(Edit5Exit, LeavingTheEditWritesTheSettingsAndSetsTheOffset) {
    TempDir dir;
    MakeStore(dir.path(), {});
    Window w(dir.path());
    w.ShowPage("TabSheet3");
    EXPECT_EQ(w.FocusName(), "Edit5");
    QTest::keyClicks(w.EditNamed("Edit5"), "5");
    EXPECT_FALSE(std::filesystem::exists(dir / "rpl_zavok.ini")) << "written only on leaving";
    w.ShowPage("TabSheet1");
    EXPECT_EQ(ReadBytes(dir / "rpl_zavok.ini"), kSettingsFuso5);
    EXPECT_EQ(w.form().Fuso(), 5);
    EXPECT_TRUE(w.dialogs.errors.empty());
}

TEST(Edit5Exit, EmptyEditWritesNothingAndKeepsTheOffset) {
    TempDir dir;
    MakeStore(dir.path(), {});
    WriteTexto(dir.path(), "3");
    const std::string before = ReadBytes(dir / "rpl_zavok.ini");
    Window w(dir.path());
    w.ShowPage("TabSheet3");
    QTest::keyClick(w.EditNamed("Edit5"), Qt::Key_Backspace);
    ASSERT_EQ(w.EditNamed("Edit5")->text(), "");
    w.ShowPage("TabSheet1");
    EXPECT_EQ(ReadBytes(dir / "rpl_zavok.ini"), before);
    EXPECT_EQ(w.dialogs.errors, std::vector<std::string>{"'' is not a valid integer value"});
    EXPECT_EQ(w.form().Fuso(), 3);
}

TEST(Edit5Exit, LetterIsWrittenFirstThenRefusedByTheConversion) {
    TempDir dir;
    MakeStore(dir.path(), {});
    WriteTexto(dir.path(), "3");
    Window w(dir.path());
    w.ShowPage("TabSheet3");
    Edit* edit5 = w.EditNamed("Edit5");
    edit5->selectAll();
    QTest::keyClicks(edit5, "a");
    EXPECT_EQ(edit5->text(), "a") << "Edit5 keeps the case typed";
    w.ShowPage("TabSheet1");
    EXPECT_NE(ReadBytes(dir / "rpl_zavok.ini").find("Texto=a\r\n"), std::string::npos);
    EXPECT_EQ(w.dialogs.errors, std::vector<std::string>{"'a' is not a valid integer value"});
    EXPECT_EQ(w.form().Fuso(), 3);
}

TEST(FormClose, ClosingWithTheFocusInEdit5WritesNothing) {
    TempDir dir;
    MakeStore(dir.path(), {});
    Window w(dir.path());
    w.ShowPage("TabSheet3");
    QTest::keyClicks(w.EditNamed("Edit5"), "5");
    EXPECT_TRUE(w.form().close());
    EXPECT_FALSE(std::filesystem::exists(dir / "rpl_zavok.ini"));
    EXPECT_FALSE(w.form().HasStore());
    EXPECT_TRUE(w.dialogs.errors.empty());
}

}  // namespace
}  // namespace rpl::app::testing
