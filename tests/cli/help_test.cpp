// The tool's own account of itself: --version, --help with the exit statuses and an example of
// every command, and the parser's errors in Portuguese.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "cli/cli.h"
#include "support/cli_run.h"

namespace rpl::cli {
namespace {

using rpl::testing::CliOutcome;

class Help : public rpl::testing::CliTest {};

// regex_match has to cover the whole output: the name, a version of two or three numbers such as
// 1.2 or 1.2.3, and one newline. The short option must print exactly the same.
TEST_F(Help, VersionPrintsTheNameAndTheBuildsVersion) {
    const CliOutcome longName = Run({"--version"});
    EXPECT_EQ(longName.status, kDone);
    EXPECT_EQ(longName.err, "");
    EXPECT_TRUE(
        std::regex_match(longName.out, std::regex("rpl_zavok-cli [0-9]+\\.[0-9]+(\\.[0-9]+)?\n")))
        << longName.out;
    EXPECT_EQ(Run({"-V"}).out, longName.out);
    EXPECT_EQ(Run({"-V"}).status, kDone);
}

TEST_F(Help, HelpListsTheExitStatusesAndAnExampleOfEveryCommand) {
    const CliOutcome o = Run({"--help"});
    EXPECT_EQ(o.status, kDone);
    for (const char* text :
         {"  0  feito", "  1  a consulta não encontrou nada", "  2  entrada recusada",
          "  3  falha do banco de dados", "Uso:", "--resultado", "--quiet", "--version"})
        EXPECT_NE(o.out.find(text), std::string::npos) << text;
    // The commands are read from the parser itself, so a new one without an example in the help
    // fails the test.
    std::ostringstream sink;
    Context ctx{sink, sink, dir.path()};
    const auto app = MakeApp(ctx);
    for (const CLI::App* command : app->get_subcommands({})) {
        // An example is a line indented by two spaces: the tool's name, any number of "--option
        // value" pairs, the command and perhaps its arguments. A line such as "  rpl_zavok-cli
        // --base x.sss info" would match for info.
        const std::regex example("\n  rpl_zavok-cli (--[^ ]+ [^ ]+ )*" + command->get_name() +
                                 "( [^\n]*)?\n");
        EXPECT_TRUE(std::regex_search(o.out, example)) << command->get_name();
        // A command's own help is its own.
        const CliOutcome own = Run({command->get_name(), "--help"});
        EXPECT_EQ(own.status, kDone);
        // Finding the command's description shows that its own help was printed.
        EXPECT_NE(own.out.find(command->get_description()), std::string::npos)
            << command->get_name();
    }
}

TEST_F(Help, TheParsersErrorsArePortuguese) {
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    // The messages are compared whole, so a wording left in the parser's English would fail.
    // --completa belongs to the searches: placed before the command it is unexpected, and after it
    // "--completa=sim" is refused for its value, since it is a switch.
    const Case cases[] = {
        {{}, "Falta o comando (veja rpl_zavok-cli --help)\n"},
        {{"od", "SBGR"}, "Falta DEST\n"},
        {{"info", "mais"}, "Argumento inesperado: mais (veja rpl_zavok-cli --help)\n"},
        {{"voo", "GLO", "--ordem"}, "--ordem: falta o valor\n"},
        {{"voo", "GLO", "--ordem", "hora"},
         "--ordem: 'hora' não é um valor aceito (use horario,voo)\n"},
        {{"--completa", "voo", "GLO"},
         "Argumento inesperado: --completa (veja rpl_zavok-cli --help)\n"},
        {{"partidas", "SBGR", "--horas", "três"},
         "--horas: 'três' não é um número inteiro de 1 a 48\n"},
        {{"voo", "GLO", "--completa=sim"}, "--completa: 'sim' não é um valor aceito\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CliOutcome o = Run(c.args);
        EXPECT_EQ(o.status, kRefused);
        EXPECT_EQ(o.err, c.err);
    }
}

}  // namespace
}  // namespace rpl::cli
