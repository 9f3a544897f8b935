// Today's publication in the window: "Atualizar voos" on the maintenance page (the weekly edition
// when the settings name one, then every carrier file of rpl, and the summary), and the whole
// route on the route page (the "rota completa" check box, the route cell's tool tip).
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>

#include "app/publication_dialog.h"
#include "app/result_grid.h"
#include "app/support/window.h"
#include "core/acquisition/download.h"
#include "core/settings/settings.h"
#include "support/carrier_lines.h"
#include "support/closed_port.h"
#include "support/http_server.h"
#include "support/today.h"

#include <httplib.h>

namespace rpl::app::testing {
namespace {

using rpl::testing::CarrierLine;
using rpl::testing::CarrierText;
using rpl::testing::ContinuationLine;

// Opening is left to each test, not done in SetUp, because the settings and the carrier files are
// put in place first. The store starts with one flight: an update that succeeds replaces it, and
// one that fails or is cancelled must leave it.
class UpdateFlights : public ::testing::Test {
  protected:
    void Open() {
        program.CreateStore({Flight()}, "antes");
        program.Open();
        form().PageControl1->setCurrentWidget(form().TabSheet3);
    }
    TForm1& form() { return program.form(); }
    QPushButton& Button(const char* name) { return Find<QPushButton>(form(), name); }
    std::int64_t Flights() { return rpl::CountFlights(program.OpenStore()); }
    // May be called again for the same folder, as creating an existing one is no error. Binary
    // mode keeps the line ends as given, and the stream is a temporary, so the file is closed when
    // the call returns.
    void Put(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(program.dir() / "rpl");
        std::ofstream(program.dir() / "rpl" / name, std::ios::binary) << text;
    }

    Program program;
    // Declared after program, whose folder it takes, and therefore destroyed before it.
    WorkingFolder here{program.dir()};
};

TEST_F(UpdateFlights, ImportsEveryCarrierFileOfRplAndSumsUpEachDroppedLine) {
    // The last argument spoils one of the three flights, so 3 - 1 + 2 = 4 are written. The text
    // file without a carrier's name is passed over and does not count among the files imported.
    Put("Cia_GLO_CS.txt", CarrierText("GLO", 3, "25jun.2026", 2));
    Put("azu-cs.txt", CarrierText("AZU", 2, "25jun.2026"));
    Put("notas.txt", "x");
    Open();
    QPushButton& update = Button("UpdateFlights");
    EXPECT_TRUE(update.isVisible());
    EXPECT_EQ(Shown(update.text()), "Atualizar voos");
    for (const char* hidden : {"BitBtn6", "BitBtn7", "BitBtn8", "BitBtn12", "BitBtn17"})
        EXPECT_FALSE(Button(hidden).isVisible()) << hidden;

    // Held at its first file, the work shows where it stands.
    program.waitForTasks = false;
    QString progress;
    {
        // The work has to stand still while the panel is read, or a later text could replace the
        // one wanted. The gate goes at the end of the block, before Settle, which would otherwise
        // wait for work that is still held.
        WorkGate gate(program.Tasks(), 1);
        update.click();
        gate.WaitHeld();
        progress = form().panelText(2);
    }
    program.Settle();
    EXPECT_TRUE(program.dialogs.errors.isEmpty())
        << program.dialogs.errors.join(" | ").toStdString();
    EXPECT_EQ(program.dialogs.messages,
              QStringList{"Atualização concluída.\nArquivos importados: 2\nVôos gravados: 4\n"
                          "Linhas descartadas: 1\n  Cia_GLO_CS.txt:10: '24:00' is not a valid "
                          "time"});
    EXPECT_TRUE(progress.contains(QRegularExpression("^1/2 "))) << progress.toStdString();
    // Four and not five: the flight stored before the update has been replaced.
    EXPECT_EQ(Flights(), 4);
    EXPECT_EQ(rpl::StoredValidity(program.OpenStore()), "25jun.2026");
    EXPECT_TRUE(update.isEnabled());
}

// The fixed set's old file beside the weekly one: the carrier is read once, from the later
// edition, and the summary names the file set aside.
TEST_F(UpdateFlights, ACarrierUnderTwoNamesIsReadOnceAndTheSummarySaysWhich) {
    // The two files differ in their number of flights, so the count tells which was read: 3 is the
    // later edition alone, 5 the old one and 8 both.
    Put("GLO-CS.TXT", CarrierText("GLO", 5, "12Out2017"));
    Put("Cia_GLO_CS.txt", CarrierText("GLO", 3, "25jun.2026"));
    Open();
    Button("UpdateFlights").click();
    program.Settle();
    EXPECT_TRUE(program.dialogs.errors.isEmpty())
        << program.dialogs.errors.join(" | ").toStdString();
    EXPECT_EQ(program.dialogs.messages,
              QStringList{"Atualização concluída.\nArquivos importados: 1\nVôos gravados: 3\n"
                          "Linhas descartadas: 0\n  GLO-CS.TXT posto de lado: a companhia GLO "
                          "foi lida de Cia_GLO_CS.txt, de edição mais recente"});
    EXPECT_EQ(Flights(), 3);
}

TEST_F(UpdateFlights, AFolderWithoutCarrierFilesOrAFailureLeavesTheEarlierFlights) {
    Put("notas.txt", "x");
    Open();
    // The whole store is compared as text, so a change to anything it holds would show, not just a
    // different number of flights.
    const std::string before = rpl::testing::DumpStore(program.OpenStore());
    Button("UpdateFlights").click();
    ASSERT_EQ(program.dialogs.errors.size(), 1);
    EXPECT_TRUE(program.dialogs.errors[0].startsWith("Nenhum arquivo de companhia em rpl"))
        << program.dialogs.errors[0].toStdString();
    EXPECT_TRUE(program.dialogs.messages.isEmpty());
    EXPECT_EQ(rpl::testing::DumpStore(program.OpenStore()), before);

    // Cancelar during the import: nothing changes either.
    Put("GLO-CS.TXT", CarrierText("GLO", 3));
    program.dialogs.errors.clear();
    // Queued before the click, because the click does not return until the work is over. The timer
    // fires as soon as events are handled, which happens during that wait.
    QTimer::singleShot(0, &form(), [&] { Button("Cancelar").click(); });
    Button("UpdateFlights").click();
    EXPECT_EQ(program.dialogs.messages, QStringList{"Operação cancelada; nada foi alterado."});
    EXPECT_EQ(rpl::testing::DumpStore(program.OpenStore()), before);
    EXPECT_TRUE(Button("UpdateFlights").isEnabled());
}

TEST_F(UpdateFlights, DownloadsTheEditionOfTheSettingsFirst) {
    rpl::testing::HttpServer http;
    httplib::Server& server = http.server();
    // The handler runs on the server's threads, so the list it fills needs the lock.
    std::mutex mutex;
    std::vector<std::string> requests;
    // Every date has the edition, so the one found is today's.
    server.Get(R"(/abas/([0-9-]+)/Cia_([A-Z]+)_CS.txt)",
               [&](const httplib::Request& req, httplib::Response& res) {
                   const std::string icao = req.matches[2].str();
                   {
                       std::lock_guard lock(mutex);
                       requests.push_back(icao);
                   }
                   if (icao == "TAM")
                       res.status = 404;
                   else
                       res.set_content(CarrierText(icao, 2, "25jun.2026"), "text/plain");
               });
    http.Start();
    // Written after Start, since the address holds the port the server was given.
    program.WriteFile("rpl_zavok.ini",
                      "[Download]\r\nModelo=" + http.Url() +
                          "/abas/{data}/Cia_{icao}_CS.txt\r\nCompanhias=ACN,GLO,TAM\r\n");
    // The server answers 404 for this carrier. Its older file stays in the folder and is imported
    // with the two new ones, giving 2 + 2 + 1 = 5 flights.
    Put("Cia_TAM_CS.txt", CarrierText("TAM", 1, "18jun.2026"));  // last week's, kept
    Open();
    Button("UpdateFlights").click();
    // Once the server has stopped no handler runs any more, and requests can be read below without
    // the lock.
    http.Stop();

    const std::string date = rpl::testing::TodayText();
    EXPECT_TRUE(program.dialogs.errors.isEmpty())
        << program.dialogs.errors.join(" | ").toStdString();
    EXPECT_EQ(program.dialogs.messages,
              QStringList{QStringLiteral("Atualização concluída.\nBaixados: 2 de 3 arquivo(s), "
                                         "edição %1\n  Cia_TAM_CS.txt não foi baixado: HTTP 404\n"
                                         "Arquivos importados: 3\nVôos gravados: 5\n"
                                         "Linhas descartadas: 0")
                              .arg(QString::fromStdString(date))});
    // The first carrier is asked for twice: once to find the edition and once more to fetch its
    // file. The 404 for the last one does not end the update.
    EXPECT_EQ(requests, (std::vector<std::string>{"ACN", "ACN", "GLO", "TAM"}));
    EXPECT_EQ(Flights(), 5);
}

// "Fonte dos dados…" edits the keys Modelo and Companhias: "Publicação atual" fills in the
// authority's publication, and "Gravar" writes only what the CLI would take, else says why and
// stays open with the file as it was.
TEST_F(UpdateFlights, TheSourceOfTheDataIsEditedAndCheckedInTheWindow) {
    const std::string ini = "[Dados]\r\nTexto=3\r\n";
    program.WriteFile("rpl_zavok.ini", ini);
    Open();
    // A lambda that returns a value cannot use ASSERT, which returns nothing, so a missing dialog
    // is only noted here and each caller stops on the null pointer. The dialog does not block: the
    // click returns with it open.
    const auto openDialog = [&] {
        Find<QToolButton>(form(), "Source").click();
        auto* dialog = form().findChild<PublicationDialog*>("PublicationDialog");
        EXPECT_NE(dialog, nullptr);
        if (dialog != nullptr) {
            EXPECT_TRUE(dialog->isVisible());
        }
        return dialog;
    };
    // Each case breaks one rule: the scheme, the {icao} mark, an empty list of carriers, a
    // malformed carrier, and carriers without an address. The message quotes the offending value
    // where there is one.
    const struct {
        const char* modelo;
        const char* companhias;
        const char* refusal;  // nullptr: written
    } cases[] = {
        {"ftp://x/{icao}", "GLO",
         "Modelo de endereço inválido: 'ftp://x/{icao}' (use http:// ou https://)"},
        {"https://x/{data}/a.txt", "GLO",
         "Modelo de endereço sem {icao}: 'https://x/{data}/a.txt'"},
        {"https://x/{data}/{icao}", "", "Nenhuma companhia a baixar (chave Companhias)"},
        {"https://x/{data}/{icao}", "GLO, G*L",
         "Companhia inválida: 'G*L' (designadores de 2 a 4 letras ou algarismos)"},
        {"", "GLO", "Companhias pedem um modelo de endereço (chave Modelo)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.modelo) + " / " + c.companhias);
        program.dialogs.messages.clear();
        PublicationDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->Modelo->setText(c.modelo);
        dialog->Companhias->setText(c.companhias);
        dialog->Gravar->click();
        EXPECT_EQ(program.dialogs.messages, QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_TRUE(dialog->isVisible()) << "stays open to be mended";
        // Compared byte for byte, so a refused save may not even add an empty section.
        EXPECT_EQ(program.ReadFile("rpl_zavok.ini"), ini);
        dialog->Cancelar->click();
        // A closed dialog is deleted through a deferred event, which plain processing here would
        // not deliver. Sent by hand, it removes the old dialog, so that the next findChild cannot
        // return it in place of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    program.dialogs.messages.clear();
    PublicationDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->Atual->click();
    // The button only fills in the two edits; the file is written by Gravar.
    EXPECT_EQ(dialog->Modelo->text().toStdString(), rpl::kCurrentModelo);
    EXPECT_EQ(dialog->Companhias->text().toStdString(), rpl::kCurrentCompanhias);
    dialog->Gravar->click();
    EXPECT_TRUE(program.dialogs.messages.isEmpty())
        << program.dialogs.messages.join('|').toStdString();
    // Read back through the core's loader rather than compared as text, so what counts is the
    // value a reader of the settings gets.
    const rpl::PublicationSetting saved =
        rpl::LoadPublicationSetting(program.file("rpl_zavok.ini"));
    EXPECT_EQ(saved.modelo, rpl::kCurrentModelo);
    EXPECT_EQ(saved.companhias, rpl::kCurrentCompanhias);
    EXPECT_EQ(rpl::LoadSettings(program.file("rpl_zavok.ini")).texto, "3") << "Dados as it was";
    // Opened again, it shows what is stored.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Companhias->text().toStdString(), rpl::kCurrentCompanhias);
    dialog->close();
}

TEST_F(UpdateFlights, AnUnreachableEditionServerImportsNothing) {
    // Nothing listens on this port, so the connection is refused at once and the test needs no
    // network.
    const int port = rpl::testing::ClosedPort();
    program.WriteFile("rpl_zavok.ini",
                      "[Download]\r\nModelo=http://127.0.0.1:" + std::to_string(port) +
                          "/{data}/{icao}\r\nCompanhias=GLO\r\n");
    // A carrier file that could be imported lies ready. The count of 1 at the end shows that a
    // failed download stops the update before it reads the folder.
    Put("GLO-CS.TXT", CarrierText("GLO", 3));
    Open();
    Button("UpdateFlights").click();
    // The text is passed with its length, as data() of a string view promises no closing null.
    EXPECT_EQ(program.dialogs.errors,
              QStringList{QString::fromUtf8(rpl::kNoConnection.data(), rpl::kNoConnection.size()) +
                          "\nServidor tentado: http://127.0.0.1:" + QString::number(port)});
    EXPECT_EQ(Flights(), 1);
}

// Two flights with UZ37 in different places: GLO1001 has it only on its continuation line, GLO1002
// on its first line. A search for it therefore tells the plain search from the one over the whole
// route.
class WholeRoute : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(program.dir() / "rpl");
        // A continuation line belongs to the flight above it, so the order matters: "DCT NAXOP"
        // and "UZ37 VUREP" together make the whole route "DCT NAXOP UZ37 VUREP".
        std::ofstream(program.dir() / "rpl" / "GLO-CS.TXT", std::ios::binary)
            << CarrierLine{.voo = "GLO1001", .rota = "DCT NAXOP"}.Text() << "\r\n"
            << ContinuationLine("UZ37 VUREP", "PBN/A1B1") << "\r\n"
            << CarrierLine{.voo = "GLO1002", .rota = "DCT UZ37"}.Text() << "\r\n";
        program.CreateStore();
        program.Open();
        // Needed for the import alone, so it lasts only until the end of SetUp.
        WorkingFolder here(program.dir());
        form().PageControl1->setCurrentWidget(form().TabSheet3);
        Find<QPushButton>(form(), "UpdateFlights").click();
        // Drops the summary of the import, so that a test can expect no messages at all.
        program.dialogs.messages.clear();
        form().PageControl1->setCurrentWidget(form().TabSheet6);
    }
    TForm1& form() { return program.form(); }
    QCheckBox& Box() { return Find<QCheckBox>(form(), "WholeRoute"); }
    // The edit is cleared first, as typed text would be added to that of an earlier search.
    void Search(const QString& text) {
        Find<QLineEdit>(form(), "Edit7").clear();
        Type(Find<QLineEdit>(form(), "Edit7"), text);
        Find<QPushButton>(form(), "BitBtn11").click();
    }
    // Asks the model directly, without moving a mouse. The column is looked up by its title, so
    // the row is all a test has to give.
    QString Tip(int row) {
        QAbstractItemModel* model = form().SMDBGrid1->model();
        return model->data(model->index(row, ColumnOf(form(), "rota")), Qt::ToolTipRole).toString();
    }

    Program program;
};

TEST_F(WholeRoute, TheCheckBoxSearchesTheWholeRouteAndShowsTheWholeTexts) {
    ASSERT_EQ(rpl::CountFlights(program.OpenStore()), 2);
    EXPECT_EQ(Shown(Box().text()), "rota completa");
    EXPECT_TRUE(Box().isVisible());
    EXPECT_FALSE(Box().isChecked());

    // The two words meet only where the continuation joins the first line, so no route cell holds
    // them side by side and the plain search finds nothing.
    Search("NAXOP UZ37");
    EXPECT_EQ(program.dialogs.messages, QStringList{});
    EXPECT_FALSE(form().SMDBGrid1->isVisible());
    EXPECT_EQ(form().panelText(2), rpl::kNoResultsText);

    Box().setChecked(true);
    Search("NAXOP UZ37");
    EXPECT_EQ(Column(form(), "voo"), QStringList{"GLO1001"});
    const QStringList titles = Titles(form());
    // The fourteen columns of the plain search keep their places, and the two whole texts are
    // added after them.
    ASSERT_EQ(titles.size(), 16);
    EXPECT_EQ(titles.mid(14), (QStringList{"rota_completa", "obs_completa"}));
    EXPECT_EQ(Column(form(), "rota_completa"), QStringList{"DCT NAXOP UZ37 VUREP"});
    EXPECT_EQ(Column(form(), "obs_completa"), QStringList{"EQPT/SDFGIKRWXY PBN/A1B1"});

    Box().setChecked(false);
    // Only the flight with UZ37 on its first line is found. The other one would appear too if the
    // box's earlier state still had an effect.
    Search("UZ37");
    EXPECT_EQ(Titles(form()).size(), 14);
    EXPECT_EQ(Column(form(), "voo"), QStringList{"GLO1002"});
}

TEST_F(WholeRoute, TheRouteCellsToolTipShowsTheWholeTextsWhenTheCellsHoldLess) {
    // Both first lines hold this word, so both flights are listed: one with a continuation and one
    // without.
    Search("DCT");
    ASSERT_EQ(Column(form(), "voo"), (QStringList{"GLO1001", "GLO1002"}));
    EXPECT_EQ(Tip(0), "Rota: DCT NAXOP UZ37 VUREP\nObservações: EQPT/SDFGIKRWXY PBN/A1B1");
    EXPECT_EQ(Tip(1), "");  // the cells hold it all
    QAbstractItemModel* model = form().SMDBGrid1->model();
    // An invalid variant, not an empty text: the other columns offer no tool tip at all, even in a
    // row whose route cell has one.
    EXPECT_EQ(model->data(model->index(0, ColumnOf(form(), "voo")), Qt::ToolTipRole), QVariant());
}

}  // namespace
}  // namespace rpl::app::testing
