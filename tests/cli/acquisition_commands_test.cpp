// importar, carregar and baixar, run in-process with their streams captured.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "cli/cli.h"
#include "core/acquisition/carrier_set.h"
#include "support/cli_run.h"
#include "support/closed_port.h"
#include "support/http_server.h"
#include "support/test_store.h"
#include "support/today.h"

#include <httplib.h>

namespace rpl::cli {
namespace {

using rpl::testing::ClosedPort;

using rpl::testing::ReadFile;

using rpl::testing::AddFlight;
using rpl::testing::TempDir;

// Tests that append to, rename or remove carrier files do so on copies under dir, so the shared
// sample stays the same for the tests that run after them.
const std::filesystem::path kSample = std::filesystem::path(RPL_DATA_DIR) / "sample" / "rpl";

using Outcome = rpl::testing::CliOutcome;

// Splits on \n, and a final newline adds no empty element: "a\nb\n" and "a\nb" both give two
// lines. A \r before the newline stays in the line. The line counts below rely on this, both for
// captured output and for a file whose last line has no newline.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Each test works in the base fixture's dir, calls Created() when it needs a store, and passes a
// command line to Run, which returns the status and the two captured streams. The Store a test
// holds stays open across the runs, so its counts show what a command left behind.
class Acquisition : public rpl::testing::CliTest {
  protected:
    // A copy of the sample set that a test may spoil.
    std::filesystem::path Copy() {
        const auto copy = dir / "rpl";
        // Without copy options this makes the folder and copies the files directly in it, not
        // those of subfolders. It throws if a target file already exists, so a test can call it
        // once.
        std::filesystem::copy(kSample, copy);
        return copy;
    }
};

TEST_F(Acquisition, ImportarPrintsTheRowsOfEachFileAndTheTotal) {
    Store store = Created();
    const Outcome o = Run({"importar", "--pasta", kSample.string()});
    EXPECT_EQ(o.status, kDone) << o.err;
    const auto lines = Lines(o.out);
    // The header, 33 carrier files and the total make 35. The assertion must stop the test here,
    // because the indexing below would otherwise run past the end.
    ASSERT_EQ(lines.size(), 35u);
    EXPECT_EQ(lines[0], "arquivo\tguarda\tvoos\tdescartadas");
    int index = 0;
    for (const Carrier& c : ImportList()) {
        // Incremented before use because row 0 is the header. The first eight carriers of the
        // import list are expected as "não", and from the ninth on as "sim".
        ++index;
        const std::string prefix = std::string(c.name) + (index <= 8 ? "\tnão\t" : "\tsim\t");
        EXPECT_EQ(lines[index].substr(0, prefix.size()), prefix);
        // The tab is compared along with the digit, so a count such as 10 would not pass as 0.
        EXPECT_EQ(lines[index].substr(lines[index].size() - 2), "\t0");
    }
    const std::int64_t count = CountFlights(store);
    EXPECT_GT(count, 0);
    // The total has no value for the guarda column, hence the two tabs in a row.
    EXPECT_EQ(lines[34], "total\t\t" + std::to_string(count) + "\t0");
    EXPECT_EQ(o.err, FlightCountText(count) + "\nInicio de validade: 01/03/26\n");
    // The summary that importar writes to stderr is what info writes to stdout, so the two texts
    // are compared with the same string.
    EXPECT_EQ(Run({"info"}).out, FlightCountText(count) + "\nInicio de validade: 01/03/26\n");
}

// A bad hour in a file marked "sim" costs that row and not the import: the status stays kDone, and
// the drop shows in the file's row, in the total and on stderr.
TEST_F(Acquisition, ImportarReportsTheLinesAGuardedFileDropped) {
    Created();
    const auto rpl = Copy();
    // The leading \r\n puts the new row on its own line even if the sample ends without a newline.
    // Its departure field, SBGR2400, carries the hour 24:00 that gets it dropped.
    std::ofstream(rpl / "GLO-CS.TXT", std::ios::binary | std::ios::app)
        << "\r\n   010326 UFN    1234567 GLO9999 B738/M SBGR2400 N0450 300 DCT"
        << std::string(33, ' ') << "SBRJ0045 EQPT/SDFGIRWY";
    const Outcome o = Run({"importar", "--pasta", rpl.string()});
    EXPECT_EQ(o.status, kDone);
    const auto lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 35u);
    EXPECT_EQ(lines[21].substr(0, 15), "GLO-CS.TXT\tsim\t");
    EXPECT_EQ(lines[21].substr(lines[21].size() - 2), "\t1");
    // The unspoiled sample drops nothing, so the one bad GLO row is the whole total.
    EXPECT_EQ(lines[34].substr(lines[34].size() - 2), "\t1");
    EXPECT_NE(
        o.err.find(
            "GLO-CS.TXT: 1 linha(s) descartada(s); a primeira: '24:00' não é uma hora válida\n"),
        std::string::npos)
        << o.err;
}

// Three ways to fail: a folder that is not there, a malformed hour in a file that does not drop
// bad rows, and files without flights. Each must end with kFailed, an empty stdout and the old
// flights still stored.
TEST_F(Acquisition, ImportarFailuresNameTheFileAndKeepTheStore) {
    Store store = Created();
    // One flight stored beforehand lets the count of 1 tell a kept store from one that was emptied
    // or partly filled.
    AddFlight(store, {});
    const auto rpl = Copy();
    // The four characters after SBGR are "0 :0". Read as two for the hour and two for the minutes
    // and joined by a colon, they give the '0 ::0' of the expected message.
    std::ofstream(rpl / "FLB-CS.TXT", std::ios::binary | std::ios::app)
        << "\r\n   010326 UFN    1234567 FLB9999 AT72/M SBGR0 :0 N0270 190";
    const auto empty = dir / "empty";
    std::filesystem::create_directories(empty);
    // Each temporary stream creates a zero-length file and closes it at once. With all the names
    // present, the import gets past missing files and reaches the refusal for having no flights.
    for (const Carrier& c : ImportList()) std::ofstream(empty / c.name);
    // err is the whole of stderr, compared for equality, so an extra line would fail the case.
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // The file is named with its folder, in the tool's Portuguese.
    const Case cases[] = {
        {{"importar", "--pasta", (dir / "nothing").string()},
         (dir / "nothing" / "BET-CS.TXT").string() +
             ": pasta não encontrada ou nome de arquivo inválido\n"},
        {{"importar", "--pasta", rpl.string()},
         (rpl / "FLB-CS.TXT").string() + ": '0 ::0' não é uma hora válida\n"},
        {{"importar", "--pasta", empty.string()},
         "Nenhum voo nos arquivos das companhias: a importação foi recusada e os voos do banco "
         "foram mantidos\n"},
    };
    for (const Case& c : cases) {
        // The last argument is the folder, which is what tells the cases apart in a failure
        // message.
        SCOPED_TRACE(c.args.back());
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.status, kFailed);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(CountFlights(store), 1);
    }
}

// With --todas the folder's contents decide what is read, so two files are enough and the other
// carriers are not missed. Each dropped line gets its own message with its line number, where the
// plain import gives a count and the first reason.
TEST_F(Acquisition, ImportarTodasReadsEveryCarrierFileAndNamesEachDroppedLine) {
    Store store = Created();
    const auto rpl = dir / "todas";
    std::filesystem::create_directories(rpl);
    // The two copies get different spellings, Cia_GLO_CS.txt and the lower-case tam-cs.txt. Both
    // must be recognised, and shown in the output as they are spelled on disk.
    std::filesystem::copy(kSample / "GLO-CS.TXT", rpl / "Cia_GLO_CS.txt");
    std::filesystem::copy(kSample / "TAM-CS.TXT", rpl / "tam-cs.txt");
    // Two bad rows: the first has a departure at 24:00, the second an arrival at 00:61. The second
    // ends without a newline, so it is the last line of the file.
    std::ofstream(rpl / "Cia_GLO_CS.txt", std::ios::binary | std::ios::app)
        << "\r\n   010326 UFN    1234567 GLO9999 B738/M SBGR2400 N0450 300 DCT"
        << std::string(33, ' ') << "SBRJ0045 EQPT/SDFGIRWY\r\n"
        << "   010326 UFN    1234567 GLO9998 B738/M SBGR0900 N0450 300 DCT" << std::string(33, ' ')
        << "SBRJ0061 EQPT/SDFGIRWY";
    // Counted after the append, so the bad rows are the last two lines. If the file had 12 lines,
    // the messages would name 11 and 12.
    const std::size_t gloLines = Lines(ReadFile(rpl / "Cia_GLO_CS.txt")).size();
    const Outcome o = Run({"importar", "--todas", "--pasta", rpl.string()});
    EXPECT_EQ(o.status, kDone) << o.err;
    const auto lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 4u) << o.out;
    EXPECT_EQ(lines[0], "arquivo\tguarda\tvoos\tdescartadas");
    // The expected counts come from the stored flight numbers, so the printed rows are checked
    // against what really reached the table.
    const std::int64_t tam = store.QueryInt("SELECT count(*) FROM cs WHERE voo LIKE 'TAM%'");
    const std::int64_t glo = store.QueryInt("SELECT count(*) FROM cs WHERE voo LIKE 'GLO%'");
    EXPECT_GT(tam, 0);
    EXPECT_EQ(lines[1], "Cia_GLO_CS.txt\tsim\t" + std::to_string(glo) + "\t2");
    EXPECT_EQ(lines[2], "tam-cs.txt\tsim\t" + std::to_string(tam) + "\t0");
    EXPECT_EQ(lines[3], "total\t\t" + std::to_string(tam + glo) + "\t2");
    EXPECT_EQ(o.err, "Cia_GLO_CS.txt:" + std::to_string(gloLines - 1) +
                         ": '24:00' não é uma hora válida\n"
                         "Cia_GLO_CS.txt:" +
                         std::to_string(gloLines) + ": '00:61' não é uma hora válida\n" +
                         FlightCountText(tam + glo) + "\nInicio de validade: 01/03/26\n");
}

// A carrier under two names is read from one file, the other named on stderr; a carrier name
// that is no readable file ends the import with exit 3 and its name, the flights kept.
TEST_F(Acquisition, ImportarTodasReadsEachCarrierOnceAndFailsOnAnUnreadableName) {
    Store store = Created();
    const auto rpl = dir / "todas";
    std::filesystem::create_directories(rpl);
    std::filesystem::copy(kSample / "GLO-CS.TXT", rpl / "GLO-CS.TXT");
    std::filesystem::copy(kSample / "GLO-CS.TXT", rpl / "Cia_GLO_CS.txt");
    std::filesystem::copy(kSample / "TAM-CS.TXT", rpl / "TAM-CS.TXT");
    const Outcome o = Run({"importar", "--todas", "--pasta", rpl.string()});
    EXPECT_EQ(o.status, kDone) << o.err;
    EXPECT_EQ(Lines(o.out).size(), 4u) << o.out;  // the header, two files, the total
    // The message is matched up to the file name, so the test does not fix which of the two GLO
    // files is read.
    EXPECT_NE(o.err.find(" posto de lado: a companhia GLO foi lida de "), std::string::npos)
        << o.err;
    // Taken after the successful import, as the number the failed one below must leave unchanged.
    const std::int64_t flights = CountFlights(store);

    std::filesystem::remove(rpl / "GLO-CS.TXT");
    std::filesystem::remove(rpl / "Cia_GLO_CS.txt");
    // The link's target does not exist, so the folder lists a carrier name that cannot be opened.
    // Both real GLO files are gone by now, which leaves no other file to read GLO from. TAM is
    // still readable, yet the whole import must fail.
    std::filesystem::create_symlink("Cia_GLO_CS_2026-06-25.txt", rpl / "Cia_GLO_CS.txt");
    const Outcome dangling = Run({"importar", "--todas", "--pasta", rpl.string()});
    EXPECT_EQ(dangling.status, kFailed);
    EXPECT_NE(dangling.err.find((rpl / "Cia_GLO_CS.txt").string() + ": "), std::string::npos)
        << dangling.err;
    EXPECT_EQ(CountFlights(store), flights);
}

// A folder without carrier files and a folder that does not exist get the same message and
// kRefused, not the kFailed of an import without --todas.
TEST_F(Acquisition, ImportarTodasRefusesAFolderWithoutCarrierFiles) {
    Store store = Created();
    AddFlight(store, {});
    std::filesystem::create_directories(dir / "vazia");
    // A name that merely begins like a carrier file must not count as one: the .part ending keeps
    // it out.
    rpl::testing::WriteFile(dir / "vazia" / "GLO-CS.TXT.part", "x");
    for (const auto& folder : {dir / "vazia", dir / "nenhuma"}) {
        const Outcome o = Run({"importar", "--todas", "--pasta", folder.string()});
        EXPECT_EQ(o.status, kRefused);
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find("Nenhum arquivo de companhia em " + folder.string()),
                  std::string::npos)
            << o.err;
        EXPECT_EQ(CountFlights(store), 1);
    }
}

// Created() is left out on purpose: the import must report the missing store and not make an empty
// one as a side effect.
TEST_F(Acquisition, ImportarWithoutAStoreFails) {
    const Outcome o = Run({"importar", "--pasta", kSample.string()});
    EXPECT_EQ(o.status, kFailed);
    EXPECT_NE(o.err.find("não encontrado"), std::string::npos) << o.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "cs.sss"));
}

TEST_F(Acquisition, ImportarReadsRplInTheWorkingFolderByDefault) {
    Store store = Created();
    Copy();
    // The working folder belongs to the whole process, and the command runs inside it. It is put
    // back before the checks, so a failed expectation cannot leave later tests in this folder.
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const Outcome o = Run({"importar"});
    std::filesystem::current_path(before);
    EXPECT_EQ(o.status, kDone) << o.err;
    EXPECT_GT(CountFlights(store), 0);
}

// carregar adds to the store without replacing. The import has already stored the VRG flights, so
// loading the same file doubles them: with 100 flights of which 5 are VRG, the store ends with
// 105.
TEST_F(Acquisition, CarregarAppendsTheVrgFile) {
    Store store = Created();
    ASSERT_EQ(Run({"importar", "--pasta", kSample.string()}).status, kDone);
    const std::int64_t all = CountFlights(store);
    // Must be counted before carregar runs, since afterwards the same query would return twice the
    // number.
    const std::int64_t vrg = store.QueryInt("SELECT count(*) FROM cs WHERE voo LIKE 'VRG%'");
    const Outcome o = Run({"carregar", "--pasta", kSample.string()});
    EXPECT_EQ(o.status, kDone) << o.err;
    EXPECT_EQ(o.out, "arquivo\tvoos\nVRG-CS.TXT\t" + std::to_string(vrg) + "\n");
    EXPECT_EQ(o.err, FlightCountText(all + vrg) + "\n");
    EXPECT_EQ(CountFlights(store), all + vrg);
}

TEST_F(Acquisition, CarregarWithoutTheFileFails) {
    Store store = Created();
    std::filesystem::create_directories(dir / "rpl");
    const Outcome o = Run({"carregar", "--pasta", (dir / "rpl").string()});
    EXPECT_EQ(o.status, kFailed);
    // The missing file is named in lower case, although a successful load prints VRG-CS.TXT.
    EXPECT_EQ(o.err, (dir / "rpl" / "vrg-cs.txt").string() + ": arquivo não encontrado\n");
    EXPECT_EQ(CountFlights(store), 0);
}

TEST_F(Acquisition, BaixarFromAnUnreachableServer) {
    const Outcome o =
        Run({"baixar", "--servidor", "http://127.0.0.1:" + std::to_string(ClosedPort()), "--pasta",
             (dir / "rpl").string()});
    EXPECT_EQ(o.status, kFailed);
    // A failed connection ends the download at the first of the 33 files, so there is one progress
    // line and one row instead of 33.
    EXPECT_EQ(o.err,
              "1/33 ACA-CS.TXT\nERRO - Você deve estar conectado a internet para esta opção\n");
    const auto lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "arquivo\tsituacao\thttp\tbytes\terro");
    // The comparison stops at the start of the erro column, whose text is left open.
    EXPECT_EQ(lines[1].substr(0, 22), "ACA-CS.TXT\tfalhou\t0\t0\t");
    // is_empty throws for a path that does not exist, so this also requires that the folder was
    // made.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "rpl"));
}

TEST_F(Acquisition, BaixarRefusesAServerThatIsNotHttp) {
    const Outcome o =
        Run({"baixar", "--servidor", "ftp://127.0.0.1", "--pasta", (dir / "rpl").string()});
    EXPECT_EQ(o.status, kRefused);
    EXPECT_NE(o.err.find("Endereço de servidor inválido"), std::string::npos) << o.err;
}

// An option that belongs to another command is refused, and so is a stray argument.
TEST_F(Acquisition, UnknownOptionsAreUsageErrors) {
    EXPECT_EQ(Run({"importar", "--servidor", "x"}).status, kRefused);
    EXPECT_EQ(Run({"baixar", "extra"}).status, kRefused);
}

// The server gives three kinds of answer: 404 for TAM, 200 with an empty body for GLO and a short
// text for the others. A failed file must not stop the rest, so all 33 are asked for and 31 are
// written.
TEST_F(Acquisition, BaixarShowsProgressAndEachOutcome) {
    rpl::testing::HttpServer http;
    httplib::Server& server = http.server();
    // The captured group is the last part of the path, the file name, which selects the answer.
    // The handler is registered before Start.
    server.Get(R"(/rpl/Companhias/([^/]+))",
               [](const httplib::Request& req, httplib::Response& res) {
                   const std::string name = req.matches[1].str();
                   if (name == "TAM-CS.TXT")
                       res.status = 404;
                   else if (name == "GLO-CS.TXT")
                       res.set_content("", "text/plain");
                   else
                       res.set_content("   1 flights of " + name, "text/plain");
               });
    http.Start();

    const Outcome o = Run({"baixar", "--servidor", http.Url(), "--pasta", (dir / "rpl").string()});
    http.Stop();

    EXPECT_EQ(o.status, kFailed);  // two files failed
    const auto progress = Lines(o.err);
    ASSERT_EQ(progress.size(), 34u);
    int i = 0;
    // The download has its own order: GLO is row 29 here and row 21 in the import.
    for (const Carrier* c : DownloadList()) {
        EXPECT_EQ(progress[i], std::to_string(i + 1) + "/33 " + std::string(c->name));
        ++i;
    }
    EXPECT_EQ(progress[33], "31 de 33 arquivos gravados em " + (dir / "rpl").string());
    const auto lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 34u);
    // The 26 bytes are the 16 of "   1 flights of " and the 10 of ACA-CS.TXT.
    EXPECT_EQ(lines[1], "ACA-CS.TXT\tgravado\t200\t26\t");
    // An empty body counts as a failure even with status 200, and no file is left for it.
    EXPECT_EQ(lines[29], "GLO-CS.TXT\tfalhou\t200\t0\tresposta vazia");
    EXPECT_EQ(lines[32].substr(0, 22), "TAM-CS.TXT\tfalhou\t404\t");
    EXPECT_EQ(lines[32].substr(lines[32].size() - 9), "\tHTTP 404");
    EXPECT_EQ(ReadFile(dir / "rpl" / "VRG-CS.TXT"), "   1 flights of VRG-CS.TXT");
    EXPECT_FALSE(std::filesystem::exists(dir / "rpl" / "GLO-CS.TXT"));
    EXPECT_FALSE(std::filesystem::exists(dir / "rpl" / "TAM-CS.TXT"));
}

// Three runs share one server: the first takes template and carriers from the settings file, the
// second overrides the carriers and fixes the edition, and the third overrides the template with
// one that is refused.
TEST_F(Acquisition, BaixarFromTheEditionOfTheSettingsOrOfTheOptions) {
    const std::string body = ReadFile(kSample / "GLO-CS.TXT");
    rpl::testing::HttpServer http;
    httplib::Server& server = http.server();
    // Filled by the server's threads, hence the mutex. It is read without the lock further down,
    // which is sound because the server has been stopped by then.
    std::vector<std::string> requests;
    std::mutex mutex;
    server.Get(R"(/abas/([^/]+)/Cia_([^/]+)_CS.txt)",
               [&](const httplib::Request& req, httplib::Response& res) {
                   {
                       std::lock_guard lock(mutex);
                       requests.push_back(req.matches[1].str() + " " + req.matches[2].str());
                   }
                   // Today's edition has GLO only; an older one has TAM too.
                   if (req.matches[2].str() == "GLO" || req.matches[1].str() == "2026-06-18")
                       res.set_content(body, "text/plain");
                   else
                       res.status = 404;
               });
    http.Start();
    // Built after Start, when the server's address is known. {data} stands for the edition and
    // {icao} for the carrier code.
    const std::string modelo = http.Url() + "/abas/{data}/Cia_{icao}_CS.txt";
    // The lower-case glo and the space before TAM are deliberate: the requests must still ask for
    // GLO and TAM.
    rpl::testing::WriteFile(dir / "rpl_zavok.ini",
                            "[Download]\r\nModelo=" + modelo + "\r\nCompanhias=glo, TAM\r\n");

    const Outcome found = Run({"baixar", "--pasta", (dir / "rpl").string()});
    // No --modelo is given, so the template still comes from the settings file while --companhias
    // replaces its list.
    const Outcome given = Run({"baixar", "--pasta", (dir / "old").string(), "--companhias", "TAM",
                               "--edicao", "2026-06-18"});
    const Outcome refused = Run({"baixar", "--modelo", "ftp://x/{icao}", "--pasta", "p"});
    http.Stop();

    const std::string today = rpl::testing::TodayText();
    // TAM is not in today's edition: a partial download, done, that says what it kept.
    EXPECT_EQ(found.status, kDone) << found.err;
    const auto lines = Lines(found.out);
    ASSERT_EQ(lines.size(), 3u) << found.out;
    // A download by template adds the edicao column at the end.
    EXPECT_EQ(lines[0], "arquivo\tsituacao\thttp\tbytes\terro\tedicao");
    EXPECT_EQ(lines[1],
              "Cia_GLO_CS.txt\tgravado\t200\t" + std::to_string(body.size()) + "\t\t" + today);
    EXPECT_EQ(lines[2], "Cia_TAM_CS.txt\tfalhou\t404\t0\tHTTP 404\t" + today);
    EXPECT_EQ(found.err, "1/2 Cia_GLO_CS.txt\n2/2 Cia_TAM_CS.txt\n1 de 2 arquivos gravados em " +
                             (dir / "rpl").string() + " (edição " + today +
                             ")\nEdição parcial: gravados Cia_GLO_CS.txt; ausentes da edição "
                             "(HTTP 404), mantidos como estavam: Cia_TAM_CS.txt\n");
    EXPECT_EQ(ReadFile(dir / "rpl" / "Cia_GLO_CS.txt"), body);

    EXPECT_EQ(given.status, kDone) << given.err;
    EXPECT_EQ(Lines(given.out).at(1).substr(0, 23), "Cia_TAM_CS.txt\tgravado\t");
    // The server sends the GLO text for any carrier it has, so the file named for TAM holds GLO's
    // bytes.
    EXPECT_EQ(ReadFile(dir / "old" / "Cia_TAM_CS.txt"), body);
    // Without --edicao the first carrier is asked for once more than the list needs, giving GLO,
    // GLO, TAM. With the edition fixed, one request is enough. The refused template adds none.
    EXPECT_EQ(requests, (std::vector<std::string>{today + " GLO", today + " GLO", today + " TAM",
                                                  "2026-06-18 TAM"}));

    EXPECT_EQ(refused.status, kRefused);
    EXPECT_NE(refused.err.find("Modelo de endereço inválido"), std::string::npos) << refused.err;
}

// Each bad option must be refused before the target folder is made. The cases are an edition or
// carriers without a template, a carrier code that is a path, and a date with month 13.
TEST_F(Acquisition, BaixarRefusesEditionOptionsItCannotUse) {
    const std::string modelo = "http://127.0.0.1:9/{data}/{icao}";
    // err is a fragment to look for in stderr, not the full text.
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    // In the third case GLO is valid and comes first, yet the one bad code refuses the whole list.
    const Case cases[] = {
        {{"--edicao", "2026-06-25"}, "pedem um modelo"},
        {{"--companhias", "GLO"}, "pedem um modelo"},
        {{"--modelo", modelo, "--companhias", "GLO,../x"}, "Companhia inválida: '../x'"},
        {{"--modelo", modelo, "--companhias", "GLO", "--edicao", "2026-13-01"},
         "Data de edição inválida: '2026-13-01'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        std::vector<std::string> args = {"baixar", "--pasta", (dir / "rpl").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome o = Run(args);
        EXPECT_EQ(o.status, kRefused);
        EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "rpl"));
    }
    // Without a template, a Companhias key the download does not use is not read.
    rpl::testing::WriteFile(dir / "rpl_zavok.ini", "[Download]\r\nCompanhias=../x\r\n");
    // The ftp address makes this run fail without a network. What matters is that its message is
    // not about the carriers.
    EXPECT_EQ(Run({"baixar", "--servidor", "ftp://x", "--pasta", "p"}).err.find("Companhia"),
              std::string::npos);
}

}  // namespace
}  // namespace rpl::cli
