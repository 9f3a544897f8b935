// The log on stderr (--verbose, RPL_LOG=1): each HTTP request with its answer, redirects and
// times, each query of a search with its time and values, each file an import reads; nothing of
// it by default, and results on stdout the same with it or without.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <regex>
#include <thread>

#include "cli/cli.h"
#include "support/cli_run.h"
#include "support/test_store.h"

namespace rpl::cli {
namespace {

using rpl::testing::AddFlight;
using rpl::testing::CliOutcome;

const std::filesystem::path kSample = std::filesystem::path(RPL_DATA_DIR) / "sample" / "rpl";

// One flight is enough: a search for GLO1001 then prints a known count on stderr, to which the log
// lines are added.
class Log : public rpl::testing::CliTest {
  protected:
    void SetUp() override {
        Store s = Created();
        AddFlight(s, {});
    }
    // Searches anywhere in the text, so a pattern that must begin at the start of a line says so
    // with "(^|\n)".
    static bool Has(const std::string& err, const std::string& pattern) {
        return std::regex_search(err, std::regex(pattern));
    }
};

TEST_F(Log, OffByDefaultOnWithVerboseOrTheEnvironment) {
    const CliOutcome plain = Run({"voo", "GLO1001"});
    EXPECT_EQ(plain.err, "Número de vôos encontrados: 1\n");
    // The search's own query, with the text it looks for bound in it.
    const std::string query =
        "(^|\n)sql: [0-9]+\\.[0-9]{3} ms: SELECT [^\n]* FROM cs [^\n]*GLO1001[^\n]*\n";
    // The option and the variable must have the same effect. The variable is removed right after
    // its run, so that it can't switch on the log in later ones.
    for (const bool environment : {false, true}) {
        SCOPED_TRACE(environment ? "RPL_LOG=1" : "--verbose");
        if (environment) ::setenv("RPL_LOG", "1", 1);
        const CliOutcome logged =
            environment ? Run({"voo", "GLO1001"}) : Run({"voo", "GLO1001", "--verbose"});
        ::unsetenv("RPL_LOG");
        EXPECT_EQ(logged.out, plain.out);
        EXPECT_TRUE(Has(logged.err, query)) << logged.err;
        // Only the queries of the search are logged, not the statements that open the store or
        // handle transactions.
        EXPECT_FALSE(Has(logged.err, "sql: [^\n]*(PRAGMA|BEGIN|COMMIT|INSERT)")) << logged.err;
        // The log lines come before the usual message, so only the end of stderr is compared. The
        // message has 32 bytes in UTF-8, and the last 30 hold all but its very beginning.
        EXPECT_EQ(logged.err.substr(logged.err.size() - 30),
                  plain.err.substr(plain.err.size() - 30));
    }
    ::setenv("RPL_LOG", "0", 1);
    // Being set is not enough: the value 0 leaves the log off.
    EXPECT_EQ(Run({"voo", "GLO1001"}).err, plain.err);
    ::unsetenv("RPL_LOG");
    EXPECT_EQ(Run({"voo", "GLO1001"}).err, plain.err) << "the log ends with its run";
}

TEST_F(Log, AnImportNamesEveryFileItReads) {
    // Here the short option stands before the command, while the search above had the long one
    // after it; both places must work.
    const CliOutcome o = Run({"-v", "importar", "--pasta", kSample.string()});
    ASSERT_EQ(o.status, kDone) << o.err;
    for (const char* name : {"ACA-CS.TXT", "GLO-CS.TXT", "VRG-CS.TXT"})
        EXPECT_TRUE(
            Has(o.err, "(^|\n)arquivo: " + (kSample / name).string() + " \\([0-9]+ bytes\\)\n"))
            << name << "\n"
            << o.err;
}

TEST_F(Log, ADownloadLogsEachRequestWithItsAnswerRedirectsAndTimes) {
    // A server on this machine answers the download: /velho/ redirects to the same path under
    // /novo/, which answers 404. The request thus has one redirect and a final failure for the log
    // to show.
    httplib::Server server;
    server.Get("/velho/(.*)", [](const httplib::Request& req, httplib::Response& res) {
        res.set_redirect("/novo/" + req.matches[1].str());
    });
    server.Get("/novo/(.*)",
               [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    // The system picks a free port. Binding before the thread starts makes the number known here
    // and lets the address be built from it.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    // Waits until the server runs, for at most 500 times 10 ms, or 5 seconds.
    for (int i = 0; i < 500 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    // The template's {data} and {icao} become 2026-06-25 and GLO, giving the path
    // /velho/2026-06-25/GLO expected in the log.
    const CliOutcome o =
        Run({"--verbose", "baixar", "--modelo", base + "/velho/{data}/{icao}", "--companhias",
             "GLO", "--edicao", "2026-06-25", "--pasta", (dir / "rpl").string()});
    // The listening call returns only after stop, so stop must come before join. Nothing between
    // the thread's start and its join may leave the test early, since destroying a thread not yet
    // joined ends the whole program; the checks therefore follow afterwards.
    server.stop();
    thread.join();
    EXPECT_EQ(o.status, kFailed);
    EXPECT_TRUE(Has(o.err, "(^|\n)http: GET " + base +
                               "/velho/2026-06-25/GLO: 404, 1 redirecionamento\\(s\\) até " + base +
                               "/novo/2026-06-25/GLO, [0-9]+ bytes, [0-9.]+ ms \\(nome [0-9.]+, "
                               "conexão [0-9.]+, primeiro byte [0-9.]+\\)\n"))
        << o.err;
}

}  // namespace
}  // namespace rpl::cli
