// The download of one weekly edition: the carriers of a list from an address template, the
// edition found by going back from today, against a server of the test's own on 127.0.0.1.
#include <gtest/gtest.h>

#include "core/acquisition/download.h"

#include <httplib.h>

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "core/error.h"
#include "support/closed_port.h"
#include "support/http_server.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using namespace std::chrono;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Holds both things the content check looks for, the validity marker and a flight line. The code
// stands in both, so the bodies of two carriers differ.
std::string CarrierBody(const std::string& icao) {
    return "\r\n                                               Planos de Voo Repetitivos\r\n"
           "CIA: " +
           icao +
           "     INICIO DE VALIDADE: 25jun.2026\r\n"
           "   250626 260626 0004500 " +
           icao + "1000 B737/M SBSP0925 N0367 270 NIBRU UZ171 KEVUN                   SBRJ0043\r\n";
}

// Serves /files/abas/<date>/painel_rpl/companhias/<name> from what the test put there.
class EditionServer {
  public:
    EditionServer() {
        http_.server().Get(R"(/files/abas/([^/]+)/painel_rpl/companhias/([^/]+))",
                           [this](const httplib::Request& req, httplib::Response& res) {
                               // The lock covers the handler but not the trickle's lambda, which
                               // the server calls after the handler has returned and which
                               // therefore reads only the atomic stopping_. The request is
                               // recorded before an answer is chosen, so a 404 counts too. A path
                               // in drips_ trickles even if a body was put there.
                               std::lock_guard lock(mutex_);
                               const std::string path =
                                   req.matches[1].str() + "/" + req.matches[2].str();
                               requests_.push_back(path);
                               const auto it = files_.find(path);
                               if (drips_.count(path)) {
                                   // A byte every 100 ms, until the client gives up.
                                   res.set_chunked_content_provider(
                                       "text/plain", [this](std::size_t, httplib::DataSink& sink) {
                                           std::this_thread::sleep_for(milliseconds(100));
                                           // Returning false ends the response, either because the
                                           // server is stopping or because the write to the client
                                           // failed.
                                           return !stopping_ && sink.write("x", 1);
                                       });
                               } else if (it == files_.end()) {
                                   res.status = 404;
                                   res.set_content("<html>Not Found</html>", "text/html");
                               } else {
                                   res.set_content(it->second, "text/plain");
                               }
                           });
        http_.Start();
    }
    ~EditionServer() {
        // Set before Stop so that a trickle still running ends at its next byte. Stop is called
        // here because http_ is declared first and would be destroyed after the members its
        // handler uses.
        stopping_ = true;
        http_.Stop();
    }
    std::string Modelo() const {
        return http_.Url() + "/files/abas/{data}/painel_rpl/companhias/Cia_{icao}_CS.txt";
    }
    void Put(const std::string& date, const std::string& name, std::string body) {
        std::lock_guard lock(mutex_);
        files_[date + "/" + name] = std::move(body);
    }
    // The file answers 200 and then a trickle that never ends.
    void Drip(const std::string& date, const std::string& name) {
        std::lock_guard lock(mutex_);
        drips_.insert(date + "/" + name);
    }
    std::vector<std::string> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

  private:
    testing::HttpServer http_;
    std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::set<std::string> drips_;
    std::atomic<bool> stopping_{false};
    std::vector<std::string> requests_;
};

// A fixed day keeps the searched dates the same whenever the tests run: 2026-06-27 back to
// 2026-06-21.
constexpr sys_days kToday = sys_days(year(2026) / June / 27);

class Edition : public ::testing::Test {
  protected:
    TempDir dir;
    std::filesystem::path rpl = dir / "rpl";
    EditionServer server;

    // With no edition set, the download searches for one; a test that wants a given edition sets
    // it on the returned copy.
    DownloadOptions Options(std::vector<std::string> carriers) {
        DownloadOptions o;
        o.server = "ftp://unused";  // the template takes its place
        o.folder = rpl;
        o.modelo = server.Modelo();
        o.carriers = std::move(carriers);
        o.today = kToday;
        o.connectTimeoutSeconds = 5;
        o.totalTimeoutSeconds = 20;
        return o;
    }
    // Returns the message, or a text that matches none of the expected ones, so a run that
    // succeeds against expectation shows up as a plain mismatch. Exceptions other than Error pass
    // through and fail the test.
    std::string ErrorOf(const DownloadOptions& o) {
        try {
            DownloadCarrierFiles(o);
        } catch (const Error& e) {
            return e.what();
        }
        return "(no error)";
    }
};

TEST_F(Edition, FoundOnTheThirdDayBackAndEachCarrierStoredUnderItsPublishedName) {
    server.Put("2026-06-25", "Cia_ACN_CS.txt", CarrierBody("ACN"));
    server.Put("2026-06-25", "Cia_GLO_CS.txt", CarrierBody("GLO"));
    server.Put("2026-06-25", "Cia_AZU_CS.txt", "");  // an empty 200
    std::filesystem::create_directories(rpl);
    WriteFile(rpl / "Cia_TAM_CS.txt", "old TAM");
    WriteFile(rpl / "Cia_AZU_CS.txt", "old AZU");

    std::vector<std::string> begun;
    const DownloadResult result =
        DownloadCarrierFiles(Options({"ACN", "AZU", "GLO", "TAM"}), [&](const FileProgress& p) {
            if (p.done == 0)
                begun.push_back(std::to_string(p.index) + "/" + std::to_string(p.count) + " " +
                                std::string(p.name));
        });
    EXPECT_EQ(result.edition, "2026-06-25");
    // The search asks for the first carrier only, on the 27th, 26th and 25th. The body of the
    // successful look is not kept: ACN is asked for again as a file, which makes 3 looks and 4
    // files, 7 requests.
    EXPECT_EQ(server.Requests(),
              (std::vector<std::string>{"2026-06-27/Cia_ACN_CS.txt", "2026-06-26/Cia_ACN_CS.txt",
                                        "2026-06-25/Cia_ACN_CS.txt",  // the edition is there
                                        "2026-06-25/Cia_ACN_CS.txt", "2026-06-25/Cia_AZU_CS.txt",
                                        "2026-06-25/Cia_GLO_CS.txt", "2026-06-25/Cia_TAM_CS.txt"}));
    // Looks are not reported as progress: the first report is already file 1 of 4.
    EXPECT_EQ(begun, (std::vector<std::string>{"1/4 Cia_ACN_CS.txt", "2/4 Cia_AZU_CS.txt",
                                               "3/4 Cia_GLO_CS.txt", "4/4 Cia_TAM_CS.txt"}));
    ASSERT_EQ(result.files.size(), 4u);
    EXPECT_TRUE(result.files[0].stored);
    EXPECT_FALSE(result.files[1].stored);
    EXPECT_EQ(result.files[1].error, "resposta vazia");
    EXPECT_TRUE(result.files[2].stored);
    EXPECT_FALSE(result.files[3].stored);
    EXPECT_EQ(result.files[3].error, "HTTP 404");
    // An empty answer and a 404 count as failures of their files: the run still returns a result,
    // and the old files stay.
    EXPECT_EQ(result.Stored(), 2);
    EXPECT_EQ(ReadFile(rpl / "Cia_ACN_CS.txt"), CarrierBody("ACN"));
    EXPECT_EQ(ReadFile(rpl / "Cia_GLO_CS.txt"), CarrierBody("GLO"));
    EXPECT_EQ(ReadFile(rpl / "Cia_TAM_CS.txt"), "old TAM");
    EXPECT_EQ(ReadFile(rpl / "Cia_AZU_CS.txt"), "old AZU");
}

TEST_F(Edition, ADateWhoseFirstFileIsNoCarrierFileIsPassedOver) {
    // This date and the next answer 200, so a look has to judge the body as well as the status.
    // Nothing is put for the 25th, which gives 404 and leaves the 24th.
    server.Put("2026-06-27", "Cia_GLO_CS.txt", "<html>manutenção</html>");
    server.Put("2026-06-26", "Cia_GLO_CS.txt", "");
    server.Put("2026-06-24", "Cia_GLO_CS.txt", CarrierBody("GLO"));
    EXPECT_EQ(DownloadCarrierFiles(Options({"GLO"})).edition, "2026-06-24");
}

TEST_F(Edition, NoEditionWithinSevenDaysNamesTheDatesTriedAndWritesNothing) {
    server.Put("2026-06-20", "Cia_GLO_CS.txt", CarrierBody("GLO"));  // the 8th day back
    std::filesystem::create_directories(rpl);
    WriteFile(rpl / "Cia_GLO_CS.txt", "old");
    const std::string error = ErrorOf(Options({"GLO", "TAM"}));
    // rfind from position 0 can match only at the start, so this tests how the message begins.
    EXPECT_EQ(
        error.rfind("Nenhuma edição encontrada nos últimos 7 dias: 2026-06-27 (HTTP 404), ", 0), 0u)
        << error;
    for (const char* date : {"2026-06-27 (HTTP 404)", "2026-06-24", "2026-06-21 (HTTP 404)"})
        EXPECT_NE(error.find(date), std::string::npos) << error;
    EXPECT_EQ(error.find("2026-06-20"), std::string::npos) << error;
    // One look for each date from the 27th back to the 21st, with GLO alone; TAM is not asked for
    // until an edition is found.
    EXPECT_EQ(server.Requests().size(), 7u);
    EXPECT_EQ(ReadFile(rpl / "Cia_GLO_CS.txt"), "old");
}

// A look for an edition is a network wait like a file: it has a bound of its own, and the run's
// bound holds over all of them.
TEST_F(Edition, EachLookHasItsOwnBoundAndAllCountAgainstTheRun) {
    struct Case {
        const char* what;
        int drips;  // the first dates back that trickle; the rest answer 404
        // The bounds of one look, one file and the whole run. In the first case a look has 1 s and
        // a file 20 s, which shows that the two are separate: two trickles cost about 2 s, then
        // five dates answer 404, 7 looks in all.
        long probeSeconds, fileSeconds, runSeconds;
        const char* error;
        std::size_t looks;
    } cases[] = {
        {"a look gives up at its own bound and the next date is tried", 2, 1, 20, 60,
         "Nenhuma edição encontrada nos últimos 7 dias: 2026-06-27 (sem resposta em 1 s), "
         "2026-06-26 (sem resposta em 1 s), 2026-06-25 (HTTP 404)",
         7},
        // Looks end at 2 s and 4 s; the third is cut by the run at 5 s. A second either side of
        // each, so that a busy machine does not move a look across the run's end.
        {"the run's bound ends the search", 7, 2, 2, 5,
         "Tempo limite do download esgotado (5 s): os arquivos seguintes não foram baixados", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A server for each case, so that the request count starts at zero and no trickle is left
        // from the case before.
        EditionServer trickling;
        // Counts back from the 27th: 2 drips cover the 27th and 26th, and 7 reach the 21st, the
        // last date searched.
        for (int back = 0; back < c.drips; ++back)
            trickling.Drip(fmt::format("2026-06-{}", 27 - back), "Cia_GLO_CS.txt");
        DownloadOptions o = Options({"GLO"});
        o.modelo = trickling.Modelo();
        o.lowSpeedBytes = 1;  // the trickle passes the speed limit
        o.probeTimeoutSeconds = c.probeSeconds;
        o.totalTimeoutSeconds = c.fileSeconds;
        o.runTimeoutSeconds = c.runSeconds;
        const std::string error = ErrorOf(o);
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(trickling.Requests().size(), c.looks);
    }
}

TEST_F(Edition, AGivenEditionIsFetchedWithoutLookingForIt) {
    server.Put("2026-06-18", "Cia_GLO_CS.txt", CarrierBody("GLO"));
    DownloadOptions o = Options({"GLO"});
    // Nine days before today and so out of the search's reach. The single request shows that no
    // look came first.
    o.edition = "2026-06-18";
    const DownloadResult result = DownloadCarrierFiles(o);
    EXPECT_EQ(result.edition, "2026-06-18");
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"2026-06-18/Cia_GLO_CS.txt"});
    EXPECT_EQ(result.Stored(), 1);
}

TEST_F(Edition, RefusesWhatCannotBeFetchedSafely) {
    struct Case {
        const char* what;
        // Spoils one field of options that are otherwise good, so the message belongs to that
        // field. 2026-02-30 has the right form but is no day of the calendar, so checking the form
        // alone would let it through.
        std::function<void(DownloadOptions&)> spoil;
        const char* error;
    };
    const Case cases[] = {
        {"no http", [](DownloadOptions& o) { o.modelo = "file:///etc/{icao}"; },
         "Modelo de endereço inválido: 'file:///etc/{icao}' (use http:// ou https://)"},
        {"no {icao}", [](DownloadOptions& o) { o.modelo = "http://127.0.0.1/{data}/x.txt"; },
         "Modelo de endereço sem {icao}: 'http://127.0.0.1/{data}/x.txt'"},
        {"no carrier", [](DownloadOptions& o) { o.carriers.clear(); },
         "Nenhuma companhia a baixar (chave Companhias)"},
        {"a carrier that is a path", [](DownloadOptions& o) { o.carriers = {"../../x"}; },
         "Companhia inválida: '../../x' (designadores de 2 a 4 letras ou algarismos)"},
        {"no such date", [](DownloadOptions& o) { o.edition = "2026-02-30"; },
         "Data de edição inválida: '2026-02-30' (use AAAA-MM-DD)"},
        {"not a date", [](DownloadOptions& o) { o.edition = "25/06/2026"; },
         "Data de edição inválida: '25/06/2026' (use AAAA-MM-DD)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DownloadOptions o = Options({"GLO"});
        c.spoil(o);
        EXPECT_EQ(ErrorOf(o), c.error);
    }
    // These checks come before the first request and before the folder is made.
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(std::filesystem::exists(rpl));
}

TEST_F(Edition, AnUnreachableServerEndsTheSearchWithTheMessage) {
    DownloadOptions o = Options({"GLO"});
    o.modelo = "http://127.0.0.1:" + std::to_string(testing::ClosedPort()) + "/{data}/{icao}";
    // A refused connection ends the search with its own message instead of being listed as one
    // more date without an edition.
    EXPECT_EQ(ErrorOf(o), kNoConnection);
}

TEST(EditionUrl, FillsBothFieldsWhereverTheyStand) {
    EXPECT_EQ(EditionUrl("https://s/files/abas/{data}/c/Cia_{icao}_CS.txt", "2026-06-25", "GLO"),
              "https://s/files/abas/2026-06-25/c/Cia_GLO_CS.txt");
    // {icao} is filled in at both places, while the unknown field {x} and the lone brace stay as
    // they are.
    EXPECT_EQ(EditionUrl("http://s/{icao}/{data}/{icao}{x}{", "2026-06-25", "AZU"),
              "http://s/AZU/2026-06-25/AZU{x}{");
}

TEST(CarrierList, SplitsOnCommasInCapitals) {
    EXPECT_EQ(ParseCarrierList("ACN,AZU,GLO,TAM"),
              (std::vector<std::string>{"ACN", "AZU", "GLO", "TAM"}));
    // Splits into " acn ", a blank, "G3" and an empty item: spaces are trimmed, letters become
    // capitals, and items with nothing left are dropped.
    EXPECT_EQ(ParseCarrierList(" acn , ,G3,"), (std::vector<std::string>{"ACN", "G3"}));
    EXPECT_TRUE(ParseCarrierList("").empty());
    // One and five characters fall outside the 2 to 4 allowed. A semicolon does not separate, so
    // GLO;TAM is a single item, and the slash in G/O is neither a letter nor a digit. One bad item
    // refuses the whole list, even after a good GLO.
    for (const char* bad : {"GLO,X", "GLO,ABCDE", "GLO;TAM", "G/O"})
        EXPECT_THROW(ParseCarrierList(bad), Error) << bad;
}

}  // namespace
}  // namespace rpl
