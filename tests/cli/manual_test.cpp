// The manual page of rpl_zavok-cli names every command and option the tool has, each command with
// an example, and the exit statuses, settings and files.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "cli/cli.h"
#include "support/test_store.h"

namespace rpl::cli {
namespace {

// The page is read as its template in the source tree, reached from the data directory through its
// parent, so the version is still a placeholder in it.
const std::filesystem::path kPage =
    std::filesystem::path(RPL_DATA_DIR) / ".." / "src" / "cli" / "manual" / "rpl_zavok-cli.1.in";

// The page's text with roff's "\-" as the "-" it prints.
std::string PageText() {
    std::string text = rpl::testing::ReadFile(kPage);
    // Erasing the backslash leaves the dash, so "\-\-dep" ends up as "--dep". The search starts
    // over from the front after an erasure and comes to an end because the text gets one character
    // shorter each time.
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
    return text;
}

// Whether `word` stands in `text` as a whole ("--dep" is not in "--depx").
bool HasWord(const std::string& text, const std::string& word) {
    // A dash counts as part of a word, so "--max" is not found in "--max-nm". The cast is needed
    // because isalnum is undefined for negative values, which the bytes of accented letters have
    // where char is signed.
    const auto part = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
    };
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        // A word that starts with a dash is not checked on its left: in roff it may follow a font
        // escape such as \fB, whose last letter would otherwise count as part of it.
        if ((at == 0 || !part(text[at - 1]) || word[0] == '-') &&
            (end == text.size() || !part(text[end])))
            return true;
    }
    return false;
}

// From the line starting with `heading` (a whole word) to the next heading of that level or above.
std::string Section(const std::string& page, const std::string& heading) {
    std::size_t begin = page.find("\n" + heading);
    // One character more than the heading is taken, so that HasWord can see whether the name goes
    // on: ".SS od" must not stop at a longer name that begins with "od".
    while (begin != std::string::npos &&
           !HasWord(page.substr(begin + 1, heading.size() + 1), heading))
        begin = page.find("\n" + heading, begin + 1);
    if (begin == std::string::npos) return {};
    std::size_t end = page.size();
    for (const char* next : {"\n.SH", "\n.SS"}) {
        // A .SH section keeps its .SS parts, while a .SS section ends at whichever of the two
        // comes first.
        if (heading.rfind(".SH", 0) == 0 && next == std::string("\n.SS")) continue;
        // When no such heading follows, find gives npos, the largest value, and min keeps the end
        // of the page.
        end = std::min(end, page.find(next, begin + 1));
    }
    return page.substr(begin, end - begin);
}

TEST(Manual, EveryCommandAndOptionOfTheToolIsOnThePage) {
    const std::string page = PageText();
    ASSERT_FALSE(page.empty()) << kPage;
    std::ostringstream sink;
    // The app is built just to be asked for its options and commands; nothing is parsed or run, so
    // the sink stays unread.
    Context ctx{sink, sink, "."};
    const auto app = MakeApp(ctx);
    const std::string options = Section(page, ".SH OPÇÕES");
    for (const CLI::Option* option : app->get_options()) {
        for (const std::string& name : option->get_lnames())
            EXPECT_TRUE(HasWord(options, "--" + name))
                << "--" << name << " is not under OPÇÕES in " << kPage;
        for (const std::string& name : option->get_snames())
            EXPECT_TRUE(HasWord(options, "-" + name)) << "-" << name;
    }
    // The empty filter makes CLI11 return the subcommands that are defined; the overload without
    // an argument gives those that were parsed, and here none were.
    for (const CLI::App* command : app->get_subcommands({})) {
        const std::string& name = command->get_name();
        std::string section = Section(page, ".SS " + name);
        // roff needs quotes around a heading with blanks in it, so a command shown with its
        // arguments starts with a quote before its name.
        if (section.empty()) section = Section(page, ".SS \"" + name);
        ASSERT_FALSE(section.empty()) << "the command " << name << " has no .SS in " << kPage;
        for (const CLI::Option* option : command->get_options()) {
            if (option == command->get_help_ptr()) continue;
            for (const std::string& lname : option->get_lnames())
                EXPECT_TRUE(HasWord(section, "--" + lname))
                    << name << " --" << lname << " is missing from " << kPage;
        }
        const std::size_t example = section.find(".EX\nrpl_zavok-cli ");
        ASSERT_NE(example, std::string::npos) << name << " has no example";
        // ".EX" and its newline are four characters, so the line starts at example + 4 and runs to
        // the next newline.
        const std::string line =
            section.substr(example + 4, section.find('\n', example + 4) - example - 4);
        // The added blank lets a command at the very end of the line match, and the blanks on both
        // sides keep a short name from matching inside another word.
        EXPECT_NE((line + " ").find(" " + name + " "), std::string::npos)
            << name << "'s example is not of it: " << line;
    }
}

TEST(Manual, ThePageGivesTheExitStatusesTheSettingsAndTheFiles) {
    const std::string page = PageText();
    const struct {
        const char* section;
        std::vector<std::string> texts;
    } cases[] = {
        {".SH SITUAÇÃO DE SAÍDA",
         {".B 0\n", ".B 1\n", "Não foram encontrados resultados", ".B 2\n", ".B 3\n"}},
        {".SH CONFIGURAÇÃO",
         {"[Dados] Texto", "[Dados] Hora", "Numero", "Condição", "[Download] Servidor", "Modelo",
          "Companhias", "[Sorteio] Ultimo", "[Janela] Esquerda", "Topo", "Largura", "Altura"}},
        {".SH ARQUIVOS", {"cs.sss", "rpl_zavok.ini", "rpl/", "rpl_zavok-pdf.so"}},
        {".SH AMBIENTE", {"RPL_ZAVOK_DADOS", "RPL_LOG"}},
        {".TH", {"@PROJECT_VERSION@"}},  // the build's version goes in
    };
    // The texts are sought as plain substrings of their own section, so one that stands elsewhere
    // on the page does not count.
    for (const auto& c : cases) {
        const std::string section = Section(page, c.section);
        ASSERT_FALSE(section.empty()) << c.section;
        for (const std::string& text : c.texts)
            EXPECT_NE(section.find(text), std::string::npos) << c.section << ": " << text;
    }
}

}  // namespace
}  // namespace rpl::cli
