// The tool's Portuguese for the core's and the parser's English texts.
#include <gtest/gtest.h>

#include <string>

#include "cli/messages.h"

namespace rpl::cli {
namespace {

TEST(Messages, TheKnownShapesAreRewrittenAndOthersStayAsTheyAre) {
    const struct {
        const char* english;
        const char* portuguese;
    } cases[] = {
        {"'99:x9' is not a valid time", "'99:x9' não é uma hora válida"},
        {"'' is not a valid integer value", "'' não é um número inteiro válido"},
        {"Unable to read rpl/GLO-CS.TXT", "Não foi possível ler o arquivo rpl/GLO-CS.TXT"},
        {"File not found", "arquivo não encontrado"},
        // Only whole texts: a text that contains one of them is someone else's.
        {"File not found here", "File not found here"},
        {"x 'a' is not a valid time", "x 'a' is not a valid time"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(InPortuguese(c.english), c.portuguese) << c.english;
}

TEST(Messages, TheParsersErrorsKeepTheirPiecesInPlace) {
    const struct {
        const char* english;
        const char* portuguese;
    } cases[] = {
        {"A subcommand is required", "Falta o comando (veja rpl_zavok-cli --help)"},
        {"The value XYZ is not an allowed value for --dia", "--dia: 'XYZ' não é um valor aceito"},
        {"--hora: zulu not in {fuso,aerodromo}",
         "--hora: 'zulu' não é um valor aceito (use fuso,aerodromo)"},
        {"--fuso: 2 required INT missing", "--fuso: faltam valores"},
        {"--fuso: 1 required INT missing", "--fuso: falta o valor"},
        {"The following arguments were not expected: a b",
         "Argumento inesperado: a b (veja rpl_zavok-cli --help)"},
        // A piece that holds the pattern's own words goes to the earlier piece, as ".*" would.
        {"a requires b requires c", "a requires b pede c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParserMessage(CLI::ValidationError(c.english)), c.portuguese) << c.english;
}

TEST(Messages, AnArgumentOfAMillionCharactersIsQuotedWhole) {
    // A long argument quoted in an error once overflowed the stack of the pattern matcher.
    const std::string value(1'000'000, '9');
    EXPECT_EQ(InPortuguese("'" + value + "' is not a valid integer value"),
              "'" + value + "' não é um número inteiro válido");
    EXPECT_EQ(
        ParserMessage(CLI::ValidationError("The following argument was not expected: " + value)),
        "Argumento inesperado: " + value + " (veja rpl_zavok-cli --help)");
}

}  // namespace
}  // namespace rpl::cli
