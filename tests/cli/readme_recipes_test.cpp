// The README's recipes, run as a user would type them: every fenced block marked "sh recipe", line
// by line in the order of the README, in a program folder with the sample flights and the weekly
// edition served from the loopback address (ACN and GLO there, AZU and TAM absent, as is usual).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/carrier_lines.h"
#include "support/cli_run.h"
#include "support/http_server.h"
#include "support/test_store.h"

namespace rpl::cli {
namespace {

using rpl::testing::ReadFile;
using rpl::testing::RunCli;
using rpl::testing::TempDir;
using rpl::testing::WriteFile;

const std::filesystem::path kReadme =
    std::filesystem::path(RPL_TESTS_SOURCE_DIR) / ".." / "README.md";
const std::filesystem::path kSample = std::filesystem::path(RPL_DATA_DIR) / "sample" / "rpl";

// The lines of every "sh recipe" block, in order.
std::vector<std::string> RecipeLines(const std::string& readme) {
    std::vector<std::string> lines;
    std::istringstream in(readme);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!inside && line == "```sh recipe") {
            inside = true;
        } else if (inside && line.starts_with("```")) {
            inside = false;
        } else if (inside && !line.empty()) {
            lines.push_back(line);
        }
    }
    EXPECT_FALSE(inside) << "a recipe block is not closed";
    return lines;
}

// The words of one command as the shell splits them: blanks, single and double quotes.
std::vector<std::string> Words(const std::string& command) {
    std::vector<std::string> words;
    std::string word;
    bool any = false;
    char quote = 0;
    for (char c : command) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            any = true;
        } else if (c == ' ') {
            if (any || !word.empty()) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
        }
    }
    if (any || !word.empty()) words.push_back(word);
    return words;
}

TEST(ReadmeRecipes, EveryRecipeRunsAsWritten) {
    const std::vector<std::string> recipes = RecipeLines(ReadFile(kReadme));
    ASSERT_FALSE(recipes.empty()) << "no block marked sh recipe in README.md";

    // The weekly edition, on every date back from today: two carriers of the four listed.
    rpl::testing::HttpServer http;
    http.server().Get(R"(/files/abas/([^/]+)/painel_rpl/companhias/Cia_([A-Z]+)_CS.txt)",
                      [](const httplib::Request& req, httplib::Response& res) {
                          const std::string icao = req.matches[2].str();
                          if (icao == "ACN" || icao == "GLO") {
                              res.set_content(rpl::testing::CarrierText(icao + "-CS.TXT", 3),
                                              "text/plain");
                          } else {
                              res.status = 404;
                              res.set_content("<html>Not Found</html>", "text/html");
                          }
                      });
    http.Start();

    TempDir dir;
    WriteFile(dir / "rpl_zavok.ini",
              "[Download]\r\nModelo=" + http.Url() +
                  "/files/abas/{data}/painel_rpl/companhias/Cia_{icao}_CS.txt\r\n"
                  "Companhias=ACN,AZU,GLO,TAM\r\n");
    ASSERT_EQ(RunCli(dir.path(), {"criar"}).status, kDone);
    ASSERT_EQ(RunCli(dir.path(), {"importar", "--pasta", kSample.string()}).status, kDone);

    // The folder rpl/ of a recipe is the working folder's, as for a user in a terminal.
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    for (const std::string& line : recipes) {
        SCOPED_TRACE(line);
        std::string rest = line;
        // A chain of commands with &&: each runs when the one before it succeeded.
        while (!rest.empty()) {
            const auto and_ = rest.find(" && ");
            const std::string command = rest.substr(0, and_);
            rest = and_ == std::string::npos ? std::string() : rest.substr(and_ + 4);
            std::vector<std::string> words = Words(command);
            ASSERT_FALSE(words.empty());
            ASSERT_EQ(words[0], "rpl_zavok-cli") << "a recipe runs the tool, and && alone joins";
            words.erase(words.begin());
            const auto o = RunCli(dir.path(), words);
            ASSERT_EQ(o.status, kDone) << command << "\n" << o.err;
        }
    }
    std::filesystem::current_path(before);
}

// A listed carrier absent from the edition (404) leaves a partial download that is done; any
// other failure of a file is still a failure of the run.
TEST(ReadmeRecipes, APartialEditionIsDoneOnlyWhereWhatIsMissingIsAbsent) {
    struct Case {
        int glo;  // GLO's answer; ACN answers 200, TAM 404
        int status;
        const char* says;
    } cases[] = {
        {404, kDone,
         "Edição parcial: gravados Cia_ACN_CS.txt; ausentes da edição (HTTP 404), mantidos como "
         "estavam: Cia_GLO_CS.txt, Cia_TAM_CS.txt"},
        {500, kFailed, "1 de 3 arquivos gravados"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glo);
        rpl::testing::HttpServer http;
        http.server().Get(R"(/([^/]+)/Cia_([A-Z]+)_CS.txt)", [&c](const httplib::Request& req,
                                                                  httplib::Response& res) {
            const std::string icao = req.matches[2].str();
            if (icao == "ACN") {
                res.set_content(rpl::testing::CarrierText("ACN-CS.TXT", 2), "text/plain");
            } else {
                res.status = icao == "GLO" ? c.glo : 404;
                res.set_content("<html></html>", "text/html");
            }
        });
        http.Start();
        TempDir dir;
        const auto o = RunCli(
            dir.path(), {"baixar", "--pasta", (dir / "rpl").string(), "--modelo",
                         http.Url() + "/{data}/Cia_{icao}_CS.txt", "--companhias", "ACN,GLO,TAM"});
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    }
}

// esvaziar leaves the store's file with nothing in it, where an import would refuse to.
TEST(ReadmeRecipes, EsvaziarEmptiesTheStoreOnPurpose) {
    TempDir dir;
    ASSERT_EQ(RunCli(dir.path(), {"criar"}).status, kDone);
    ASSERT_EQ(RunCli(dir.path(), {"importar", "--pasta", kSample.string()}).status, kDone);
    ASSERT_EQ(RunCli(dir.path(), {"montar"}).status, kDone);
    EXPECT_EQ(RunCli(dir.path(), {"esvaziar"}).status, kDone);
    Store store = OpenFlightStore(dir / Store::kFileName);
    EXPECT_EQ(CountFlights(store), 0);
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM cs"), 0);
    EXPECT_EQ(StoredValidity(store), "");
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM timetable"), 0);
    EXPECT_EQ(RunCli(dir.path(), {"voo", "GLO"}).status, kNothingFound);
}

}  // namespace
}  // namespace rpl::cli
