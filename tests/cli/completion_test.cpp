// Bash's completion of rpl_zavok-cli, driven as bash drives it: the script sourced, COMP_WORDS
// and COMP_CWORD set, its function called, COMPREPLY read.
#include <gtest/gtest.h>

#include <cstdio>

#include "cli/cli.h"
#include "support/cli_run.h"
#include "support/test_store.h"

namespace rpl::cli {
namespace {

using rpl::testing::AddFlight;
using rpl::testing::WriteFile;

// The script is taken from the source tree and the program from the build. Both macros must expand
// to string literals, as they are joined to the text beside them at compile time.
const std::string kScript = RPL_TESTS_SOURCE_DIR "/../src/cli/completion/rpl_zavok-cli";
const std::string kProgram = RPL_BIN_DIR "/rpl_zavok-cli";

class Completion : public rpl::testing::CliTest {
  protected:
    // The two flights give four different aerodromes, SBGR, SBRJ, SBGL and SBSV, which the cases
    // expect in alphabetical order. The driver exits with 9 if the script registered no
    // completion. It sets COMP_CWORD to the last word: for the three words "program od SBG" that
    // is index 2.
    void SetUp() override {
        Store s = Created();
        AddFlight(s, {.dep = "SBGR", .dest = "SBRJ"});
        AddFlight(s, {.voo = "TAM3000", .dep = "SBGL", .dest = "SBSV"});
        WriteFile(dir / "drive.sh", "source '" + kScript +
                                        "'\n"
                                        "complete -p rpl_zavok-cli >/dev/null || exit 9\n"
                                        "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1))\n"
                                        "_rpl_zavok_cli\n"
                                        "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
    }
    // What bash offers for the last word after the others (the program's name first).
    std::string Offered(const std::vector<std::string>& words) {
        // Single quotes keep an empty word as an argument of its own, which is how a completion
        // begun after a space is expressed. For the same reason no word may itself hold a single
        // quote.
        std::string command = "bash '" + (dir / "drive.sh").string() + "' '" + kProgram + "'";
        for (const std::string& w : words) command += " '" + w + "'";
        std::string out;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return "popen failed";
        char buffer[4096];
        // Reads until fread returns 0, so the output may be longer than the buffer.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        // Waits for bash to end and gives its status; an exit with 9 from the driver shows up here
        // and not as a puzzling empty offer.
        EXPECT_EQ(::pclose(pipe), 0) << command;
        return out;
    }
};

TEST_F(Completion, CommandsOptionsValuesAndTheStoresAerodromes) {
    const std::string base = (dir / "cs.sss").string();
    struct Case {
        std::vector<std::string> words;
        std::string offered;
    };
    // Each offer ends in a newline. When nothing is offered the expected text is a single "\n",
    // because printf in the driver runs its format once even with no values. Rows that need
    // aerodromes name the store with --base, so they also show that the completion reads that
    // option.
    const Case cases[] = {
        {{"t"}, "tipo\ntimetable\n"},  // in the order of --help
        {{"--base", base, "pa"}, "partidas\n"},
        {{"--res"}, "--resultado\n"},
        {{"--resultado", ""}, "tsv\ncsv\njson\n"},
        {{"--hora", "a"}, "aerodromo\n"},
        {{"voo", "GLO", "--o"}, "--ordem\n"},
        {{"voo", "GLO", "--ordem", ""}, "horario\nvoo\n"},
        {{"partidas", "SBGR", "--q"}, "--quiet\n"},  // the tool's options after the command
        {{"indices", ""}, "criar\nremover\n"},
        {{"exportar", "--formato", ""}, "timetable\nphpvms\n"},
        {{"--base", base, "od", ""}, "SBGL\nSBGR\nSBRJ\nSBSV\n"},
        {{"--base", base, "od", "SBGR", "sbs"}, "SBSV\n"},  // either case, the store's own
        {{"--base", base, "timetable", "SBG"}, "SBGL\nSBGR\n"},
        {{"--base", base, "partidas", "SBR"}, "SBRJ\n"},
        {{"--base", base, "sorteio", "--de", "SBG"}, "SBGL\nSBGR\n"},
        {{"--base", base, "sorteio", "--para", ""}, "SBGL\nSBGR\nSBRJ\nSBSV\n"},
        {{"--base", base, "plano", "GLO1001", "--dep", "SBR"}, "SBRJ\n"},
        {{"--base", (dir / "none.sss").string(), "od", "SB"}, "\n"},  // no store: nothing
        {{"exportar", "--saida", ""}, "\n"},  // a file: bash's own completion
        {{"od", "SBGR", "SBRJ", "--completa", "x"}, "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        EXPECT_EQ(Offered(c.words), c.offered);
    }
}

}  // namespace
}  // namespace rpl::cli
