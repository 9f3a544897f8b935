// One exit rule for every command: 1 only when a query found nothing (and stderr says so),
// 2 for input refused before any work, 3 when the store, a file or the network failed.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "cli/cli.h"
#include "core/queries/searches.h"
#include "support/cli_run.h"
#include "support/closed_port.h"
#include "support/test_store.h"

namespace rpl::cli {
namespace {

using rpl::testing::AddFlight;
using rpl::testing::TempDir;

// One row of the table: the arguments, the status they must give and what stderr must contain.
struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // a part of stderr; empty: any text
};

// Starts each test with a store of one flight, so a query can be made to miss by asking for
// another number, place, type or day.
class ExitStatus : public rpl::testing::CliTest {
  protected:
    void SetUp() override {
        Store s = Created();
        AddFlight(s, {});  // GLO1001 SBRJ-SBSP, Monday to Friday
    }
    std::string Path(const char* name) { return (dir / name).string(); }
};

TEST_F(ExitStatus, EveryCommandFollowsTheOneRule) {
    // Opening this file fails as "not a database", whereas missing.sss is never created and fails
    // as not found: two different ways for the store to fail.
    rpl::testing::WriteFile(dir / "not_a_store.sss", "not a database");
    std::filesystem::create_directories(dir / "empty");
    const std::string missing = Path("missing.sss");
    const std::string broken = Path("not_a_store.sss");
    // Its parent folders don't exist either, so a file can be neither read nor created below it.
    const std::string nowhere = (dir / "no" / "such" / "folder").string();
    // A local port on which nothing listens makes the download fail at once, without any outside
    // network.
    const std::string closed = "http://127.0.0.1:" + std::to_string(rpl::testing::ClosedPort());
    const std::string noResults = kNoResultsText;
    // Order matters little, as no row may change cs.sss. Rows expecting kFailed point --base, a
    // folder, an output file or a server at something unusable; rows expecting kRefused hold input
    // that is wrong in itself.
    const Case cases[] = {
        {{"criar"}, kRefused, "O arquivo já existe"},
        {{"--base", nowhere + "/cs.sss", "criar"}, kFailed, ""},
        {{"info", "extra"}, kRefused, "Argumento inesperado: extra"},
        {{"esvaziar", "extra"}, kRefused, "Argumento inesperado: extra"},
        {{"--base", missing, "esvaziar"}, kFailed, "não encontrado"},
        {{"--base", missing, "info"}, kFailed, "não encontrado"},
        {{"indices", "talvez"}, kRefused, "'talvez' não é um valor aceito"},
        {{"--base", broken, "indices", "criar"}, kFailed, "not a database"},
        {{"voo", "XYZ9"}, kNothingFound, noResults},
        {{"voo", ""}, kRefused, "ERRO - "},
        {{"--base", missing, "voo", "GLO"}, kFailed, "não encontrado"},
        {{"od", "SBRJ", "SBGR"}, kNothingFound, noResults},
        {{"od", "SBRJ"}, kRefused, "Falta DEST"},
        {{"--base", missing, "od", "SBRJ", "SBSP"}, kFailed, ""},
        {{"tipo", "A320"}, kNothingFound, noResults},
        {{"tipo", ""}, kRefused, "ERRO - "},
        {{"--base", broken, "tipo", "B738"}, kFailed, "not a database"},
        {{"rota", "UZ99"}, kNothingFound, noResults},
        {{"rota", "--nada"}, kRefused, ""},
        {{"--base", missing, "rota"}, kFailed, ""},
        {{"timetable", "SBSP", "--dia", "DOM"}, kNothingFound, noResults},
        {{"timetable", "SBSP", "--dia", "DOMINGO"}, kRefused, "--dia"},
        {{"timetable", "ZZZZ"}, kRefused, "Localizador não existe"},
        {{"--base", missing, "timetable", "SBSP"}, kFailed, ""},
        {{"sorteio", "--para", "SBGR"}, kNothingFound, noResults},
        {{"sorteio", "--empresa", "XYZ"}, kNothingFound, noResults},
        {{"sorteio", "--max-nm", "0x10"}, kRefused, "--max-nm: '0x10'"},
        {{"sorteio", "--max-nm", "-1"}, kRefused, "--max-nm"},
        {{"sorteio", "--min-eet", "1h"}, kRefused, "--min-eet"},
        {{"--base", missing, "sorteio"}, kFailed, ""},
        {{"importar", "--pasta", Path("empty"), "--todas"}, kRefused, ""},
        {{"importar", "--pasta", nowhere}, kFailed, "pasta não encontrada"},
        {{"carregar", "--pasta", "a", "b"}, kRefused, "Argumento inesperado"},
        {{"carregar", "--pasta", Path("empty")}, kFailed, "arquivo não encontrado"},
        {{"baixar", "--servidor", "ftp://127.0.0.1", "--pasta", Path("rpl")}, kRefused, "ftp://"},
        {{"baixar", "--modelo", "ftp://127.0.0.1/{data}/{icao}", "--companhias", "GLO", "--pasta",
          Path("rpl")},
         kRefused,
         "ftp://"},
        {{"baixar", "--modelo", "http://127.0.0.1/{data}/GLO", "--companhias", "GLO", "--pasta",
          Path("rpl")},
         kRefused,
         "{icao}"},
        {{"baixar", "--modelo", "http://127.0.0.1/{data}/{icao}", "--pasta", Path("rpl")},
         kRefused,
         "Companhias"},
        {{"baixar", "--modelo", "http://127.0.0.1/{data}/{icao}", "--companhias", "A", "--pasta",
          Path("rpl")},
         kRefused,
         "Companhia inválida"},
        {{"baixar", "--modelo", "http://127.0.0.1/{data}/{icao}", "--companhias", "GLO", "--edicao",
          "2026-02-30", "--pasta", Path("rpl")},
         kRefused,
         "2026-02-30"},
        {{"baixar", "--servidor", closed, "--pasta", Path("rpl")}, kFailed, ""},
        {{"--base", Path("other.sss"), "montar"}, kFailed, "não encontrado"},
        {{"montar", "agora"}, kRefused, ""},
        {{"exportar", "--formato", "phpvms", "--empresa", "XYZ"}, kNothingFound, noResults},
        {{"exportar", "--formato", "sql"}, kRefused, "--formato"},
        {{"exportar", "--saida", nowhere + "/t.txt"}, kFailed, ""},
        {{"estatisticas", "x"}, kRefused, ""},
        {{"--base", broken, "estatisticas"}, kFailed, ""},
        {{"aerodromo", "XYZXYZ"}, kNothingFound, noResults},
        {{"aerodromo"}, kRefused, "Falta TEXT"},
        {{"--base", broken, "aerodromo", "SBSP"}, kFailed, "not a database"},
        {{"plano", "XYZ9"}, kNothingFound, noResults},
        {{"plano", ""}, kRefused, ""},
        {{"--base", missing, "plano", "GLO1001"}, kFailed, ""},
        {{"partidas", "SBGR"}, kNothingFound, noResults},
        {{"partidas", "SBRJ", "--horas", "0x10"}, kRefused, "--horas: '0x10'"},
        {{"partidas", "SBRJ", "--horas", "49"}, kRefused, "--horas: '49'"},
        {{"--base", missing, "partidas", "SBRJ"}, kFailed, ""},
        {{"planejar", "--de", "SBXX"}, kNothingFound, noResults},
        {{"planejar", "--partida", "22:00"}, kRefused, "ERRO - Partida entre"},
        {{"planejar", "--max-nm", "0x10"}, kRefused, "ERRO - Distância até"},
        {{"--base", missing, "planejar"}, kFailed, ""},
        {{}, kRefused, "Falta o comando"},
        {{"voar"}, kRefused, "Falta o comando"},
        {{"--fuso", "0x10", "voo", "GLO"}, kRefused, "--fuso: '0x10'"},
        {{"--resultado", "xml", "voo", "GLO"}, kRefused, "--resultado: 'xml'"},
    };
    // Taken once, before the first case, so a change left by any earlier case also shows up at the
    // next refused one.
    const std::string before = rpl::testing::DumpStore(OpenFlightStore(dir / "cs.sss"));
    std::set<std::pair<std::string, int>> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // Noted anew for each case, because an earlier command may already have made the folder; a
        // refusal must leave it as it found it, present or absent.
        const bool folder = std::filesystem::exists(dir / "rpl");
        const auto o = Run(c.args);
        EXPECT_EQ(o.status, c.status) << o.err;
        if (c.err.empty()) {
            EXPECT_FALSE(o.err.empty());
        } else {
            EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
        }
        if (c.status == kRefused) {
            // Refused before any work: nothing written, the store as it was.
            EXPECT_EQ(o.out, "");
            EXPECT_EQ(std::filesystem::exists(dir / "rpl"), folder);
            EXPECT_EQ(rpl::testing::DumpStore(OpenFlightStore(dir / "cs.sss")), before);
        }
        // The text for an empty result belongs to status 1 alone, so a script reading stderr can't
        // take a refusal or a failure for a search without results.
        if (c.status != kNothingFound) {
            EXPECT_EQ(o.err.find(noResults), std::string::npos) << o.err;
        }
        // The command named, wherever the tool's options stand.
        for (const auto& a : c.args) {
            // Takes the first argument that is not empty, not an option and not a path. In "--base
            // /tmp/x/missing.sss info" the first two are skipped and info is recorded. For "--fuso
            // 0x10 voo GLO" it records 0x10, which does no harm, since no command has that name.
            // Stopping at the first match keeps a command's own values out.
            if (!a.empty() && a[0] != '-' && a.find('/') == std::string::npos) {
                seen.insert({a, c.status});
                break;
            }
        }
    }
    // Every command of the tool has its refusal and its failure in the table.
    std::ostringstream sink;
    // The parser is built only to list its commands and parses nothing here; both output streams
    // go to the same unused sink.
    Context ctx{sink, sink, dir.path()};
    const auto app = MakeApp(ctx);
    // An empty filter makes CLI11 return every subcommand; called with no argument it would return
    // only those that were parsed, which here are none.
    for (const CLI::App* command : app->get_subcommands({})) {
        SCOPED_TRACE(command->get_name());
        // A command added to the tool without a refused row and a failed row in the table makes
        // the test fail here.
        EXPECT_TRUE(seen.count({command->get_name(), kRefused}));
        EXPECT_TRUE(seen.count({command->get_name(), kFailed}));
    }
}

}  // namespace
}  // namespace rpl::cli
