/*
 * Rewrites English texts as Portuguese and builds the sentences the tool prints itself. Error
 * texts go through one of two rule tables: the first rule whose pattern fits the whole text wins,
 * its wildcards cut pieces out of the text, and those pieces are set into the Portuguese sentence.
 * A text that fits no rule passes through unchanged, so messages already in Portuguese can take
 * the same path. Help is translated on the parser's own objects instead, through its formatter's
 * labels and through the type names and footers of the commands already added. The remaining
 * functions format single messages, and the integer check returns its refusal in the same way.
 */
#include "cli/messages.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <span>
#include <utility>

#include <vector>
#include "core/settings/settings.h"

#include "core/text/ascii.h"

namespace rpl::cli {
namespace {

// A rule's pattern is its whole text with "$" for a piece that is kept (the replacement's $1, $2
// …) and "*" for one that is not. Matched by hand, not by std::regex, whose matcher recurses once
// a character and so overflows the stack on a long argument quoted in an error.
struct Rule {
    std::string_view pattern;
    // The numbers count only the pattern's "$", from left to right, and may be used in another
    // order: "The value abc is not an allowed value for --x" comes out as "--x: 'abc' não é um
    // valor aceito".
    std::string_view replacement;
};

// The pieces of `text` that the pattern's "$" and "*" stand for, in order; nothing when the text
// is not of that shape. Each literal after the first is taken at its last place that leaves room
// for the rest, so the earlier pieces are the longest, as a greedy ".*" would have them.
std::optional<std::vector<std::string_view>> Match(std::string_view pattern,
                                                   std::string_view text) {
    std::vector<std::string_view> literals;
    std::string wildcards;
    std::size_t from = 0;
    // The loop runs one step past the end so that the text after the last wildcard is also stored,
    // even when empty. There is therefore always one literal more than there are wildcards: "$: 1
    // required * missing" gives "", ": 1 required " and " missing".
    for (std::size_t at = 0; at <= pattern.size(); ++at) {
        if (at < pattern.size() && pattern[at] != '$' && pattern[at] != '*') continue;
        literals.push_back(pattern.substr(from, at - from));
        if (at < pattern.size()) wildcards.push_back(pattern[at]);
        from = at + 1;
    }
    // A pattern without wildcards must equal the text. The empty vector means a match with no
    // pieces, unlike nullopt. Past this point there are at least two literals, so the size() - 2
    // below cannot wrap.
    if (wildcards.empty()) {
        if (text != pattern) return std::nullopt;
        return std::vector<std::string_view>{};
    }
    const std::string_view head = literals.front(), tail = literals.back();
    // The length test keeps the first and last literals from sharing characters of a short text.
    if (text.size() < head.size() + tail.size() || !text.starts_with(head) || !text.ends_with(tail))
        return std::nullopt;
    // Where each literal begins, the last one at the end of the text.
    std::vector<std::size_t> begins(literals.size());
    begins.back() = text.size() - tail.size();
    // Works from right to left, each literal having to end before the next one begins. With "Could
    // not convert: $ = $" and the text "Could not convert: --x = a = b", the last " = " is taken,
    // so the pieces are "--x = a" and "b". Patterns with a single wildcard skip this loop.
    for (std::size_t i = literals.size() - 2; i >= 1; --i) {
        const std::size_t limit = begins[i + 1];
        if (limit < head.size() + literals[i].size()) return std::nullopt;
        const std::size_t found = text.substr(0, limit).rfind(literals[i]);
        if (found == std::string_view::npos || found < head.size()) return std::nullopt;
        begins[i] = found;
    }
    // The pieces are views into the caller's text, valid only as long as that text is. A piece may
    // be empty, since a wildcard also stands for no characters.
    std::vector<std::string_view> pieces;
    for (std::size_t i = 0; i + 1 < literals.size(); ++i) {
        const std::size_t start = i == 0 ? head.size() : begins[i] + literals[i].size();
        if (begins[i + 1] < start) return std::nullopt;
        pieces.push_back(text.substr(start, begins[i + 1] - start));
    }
    return pieces;
}

// Expects the pieces Match returned for this same pattern, one for each wildcard. For "Expected 2
// arguments to --x, got 1" they are "2", "--x" and "1"; only the second belongs to a "$", so $1 is
// "--x".
std::string Replace(std::string_view replacement, std::string_view pattern,
                    const std::vector<std::string_view>& pieces) {
    // Only the pieces of "$" are numbered.
    std::vector<std::string_view> kept;
    std::size_t next = 0;
    for (const char c : pattern)
        if (c == '$' || c == '*') {
            if (c == '$') kept.push_back(pieces[next]);
            // Advances for "*" too, or the pieces after a dropped one would be taken from the
            // wrong place.
            ++next;
        }
    std::string out;
    for (std::size_t at = 0; at < replacement.size(); ++at) {
        const char c = replacement[at];
        // Only one digit is read, so "$12" would be the first piece followed by a 2. A "$" without
        // a digit from 1 to 9 after it is copied as it stands.
        if (c == '$' && at + 1 < replacement.size() && replacement[at + 1] >= '1' &&
            replacement[at + 1] <= '9') {
            const std::size_t n = static_cast<std::size_t>(replacement[++at] - '1');
            // A number with no matching "$" in the pattern adds nothing.
            if (n < kept.size()) out.append(kept[n]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Whole texts only: a text that merely contains one of these words stays as it is.
constexpr Rule kCoreRules[] = {
    {"'$' is not a valid time", "'$1' não é uma hora válida"},
    {"'$' is not a valid integer value", "'$1' não é um número inteiro válido"},
    {"File not found", "arquivo não encontrado"},
    {"Invalid filename", "pasta não encontrada ou nome de arquivo inválido"},
    {"File access denied", "acesso ao arquivo negado"},
    {"Disk read error", "erro de leitura do disco"},
    {"Unable to read $", "Não foi possível ler o arquivo $1"},
    {"Unable to write to $", "Não foi possível gravar o arquivo $1"},
};

// CLI11's messages, by their English shape.
constexpr Rule kParserRules[] = {
    {"A subcommand is required", "Falta o comando (veja rpl_zavok-cli --help)"},
    {"Requires at least 1 subcommands", "Falta o comando (veja rpl_zavok-cli --help)"},
    {"Requires at most 1 subcommands*", "Um só comando por vez"},
    {"$ is required", "Falta $1"},
    {"The following argument was not expected: $",
     "Argumento inesperado: $1 (veja rpl_zavok-cli --help)"},
    {"The following arguments were not expected: $",
     "Argumento inesperado: $1 (veja rpl_zavok-cli --help)"},
    {"$: 1 required * missing", "$1: falta o valor"},
    {"$: * required * missing", "$1: faltam valores"},
    {"Expected * arguments to $, got *", "$1: número de valores errado"},
    {"$: too many inputs for a flag", "$1: não leva valor"},
    {"$: Should be true/false or a number", "$1: não leva valor"},
    {"The value $ is not an allowed value for $", "$2: '$1' não é um valor aceito"},
    {"Could not convert: $ = $", "$1: '$2' não é um valor aceito"},
    {"$: $ not in {$}", "$1: '$2' não é um valor aceito (use $3)"},
    {"$ requires $", "$1 pede $2"},
    {"$ excludes $", "$1 não vai com $2"},
};

// The order of a table matters, since the search stops at the first match. "--x: 1 required TEXT
// missing" fits both "$: 1 required * missing" and "$: * required * missing"; the narrower rule
// must come first to give "falta o valor" and not "faltam valores".
std::string Rewrite(std::span<const Rule> rules, std::string_view text) {
    for (const Rule& rule : rules)
        if (const auto pieces = Match(rule.pattern, text))
            return Replace(rule.replacement, rule.pattern, *pieces);
    return std::string(text);
}

}  // namespace

std::string InPortuguese(std::string_view text) { return Rewrite(kCoreRules, text); }

std::string ParserMessage(const CLI::ParseError& error) {
    // A validator's text is ours already; only the parser's own words change.
    return Rewrite(kParserRules, error.what());
}

// The formatter looks labels up by their exact English spelling, so "OPTIONS" and "Options" are
// separate entries and both are needed.
void TranslateHelp(CLI::App& app) {
    auto formatter = app.get_formatter();
    formatter->label("Usage", "Uso");
    formatter->label("OPTIONS", "OPÇÕES");
    formatter->label("SUBCOMMAND", "COMANDO");
    formatter->label("SUBCOMMANDS", "COMANDOS");
    formatter->label("POSITIONALS", "ARGUMENTOS");
    formatter->label("REQUIRED", "OBRIGATÓRIO");
    formatter->label("Positionals", "Argumentos");
    formatter->label("Options", "Opções");
    formatter->label("Subcommands", "Comandos");
    formatter->label("Excludes", "Exclui");
    formatter->label("Needs", "Pede");
    formatter->label("TEXT", "TEXTO");
    formatter->label("INT", "INTEIRO");
    formatter->label("UINT", "INTEIRO");
    formatter->label("FLOAT", "NÚMERO");
    formatter->column_width(34);
}

// The table is static, so the returned span stays valid. The entry with an empty command shows a
// global option and appears only in the full list, never under a single command.
std::span<const Example> Examples() {
    static constexpr Example kExamples[] = {
        {"criar", "rpl_zavok-cli criar"},
        {"info", "rpl_zavok-cli info"},
        {"esvaziar", "rpl_zavok-cli esvaziar"},
        {"indices", "rpl_zavok-cli indices criar"},
        {"voo", "rpl_zavok-cli voo GLO1757"},
        {"od", "rpl_zavok-cli od SBGR SBRJ"},
        {"tipo", "rpl_zavok-cli tipo 738"},
        {"rota", "rpl_zavok-cli rota UZ44"},
        {"timetable", "rpl_zavok-cli timetable SBSP --dia SEG"},
        {"sorteio", "rpl_zavok-cli sorteio --empresa GLO --de ultimo"},
        {"importar", "rpl_zavok-cli importar --todas --pasta rpl"},
        {"carregar", "rpl_zavok-cli carregar --pasta rpl"},
        {"baixar", "rpl_zavok-cli baixar --pasta rpl"},
        {"montar", "rpl_zavok-cli montar"},
        {"exportar", "rpl_zavok-cli exportar --saida timetable.txt"},
        {"estatisticas", "rpl_zavok-cli estatisticas"},
        {"aerodromo", "rpl_zavok-cli aerodromo GUARULHOS"},
        {"plano", "rpl_zavok-cli plano GLO1757 --simbrief"},
        {"partidas", "rpl_zavok-cli partidas SBGR --horas 6"},
        {"planejar", "rpl_zavok-cli planejar --de SBGR --max-eet 02:00"},
        {"", "rpl_zavok-cli --resultado json od SBGR SBRJ"},
    };
    return kExamples;
}

// The exit statuses are plain text here, not taken from the constants the commands return, so a
// change to those must be repeated in this text.
std::string HelpFooter(std::string_view command) {
    std::string text =
        "Situação de saída (igual em todos os comandos):\n"
        "  0  feito\n"
        "  1  a consulta não encontrou nada (\"Não foram encontrados resultados\")\n"
        "  2  entrada recusada, antes de qualquer trabalho\n"
        "  3  falha do banco de dados, de um arquivo ou da rede\n"
        "\n";
    text += command.empty() ? "Exemplos:\n" : "Exemplo:\n";
    // Commands are matched by name; one without an entry in Examples() would get the "Exemplo:"
    // heading with nothing below it.
    for (const Example& e : Examples())
        if (command.empty() || e.command == command) text.append("  ").append(e.line) += '\n';
    return text;
}

// Calls itself for each subcommand, so nested ones are covered. Options and commands added after
// the call keep the English names. The app passed in gets its options renamed, but no footer from
// here; only its subcommands do.
void TranslateTypeNames(CLI::App& app) {
    // The parser adds each check's description after the base name ("TEXT:{a,b}").
    static const std::pair<std::string_view, const char*> kNames[] = {
        {"TEXT", "TEXTO"}, {"INT", "INTEIRO"}, {"UINT", "INTEIRO"}, {"FLOAT", "NÚMERO"}};
    for (CLI::Option* option : app.get_options()) {
        const std::string name = option->get_type_name();
        // Only the part before the colon is compared and replaced. The check's own description
        // stays, including the "{a,b}" list that completion reads back from the type name.
        const std::string_view base = std::string_view(name).substr(0, name.find(':'));
        for (const auto& [english, portuguese] : kNames)
            if (base == english) option->type_name(portuguese);
    }
    // The empty filter asks for all subcommands, not just those found on the command line.
    for (CLI::App* command : app.get_subcommands({})) {
        command->footer(HelpFooter(command->get_name()));
        // The pointer is null for a command that has no help option.
        if (CLI::Option* help = command->get_help_ptr()) help->group("Opções");
        TranslateTypeNames(*command);
    }
}

std::string NotAnOffset(std::string_view text) {
    return fmt::format("'{}' não é um fuso de {} a {}", text, kFusoLowest, kFusoHighest);
}

std::string StoredOffsetRefused(std::string_view file, std::string_view text) {
    return fmt::format("{}, chave Texto: {}", file, NotAnOffset(text));
}

std::string LongerThanField(std::string_view name, std::size_t maxChars) {
    return fmt::format("{}: no máximo {} caracteres, como o campo da janela", name, maxChars);
}

std::string NotADuration(std::string_view option, std::string_view text) {
    return fmt::format("{}: uma duração HH:MM, não '{}'", option, text);
}

std::string FileExists(std::string_view path) {
    return fmt::format("O arquivo já existe: {}", path);
}

std::string DownloadSummary(std::size_t stored, std::size_t count, std::string_view folder,
                            std::string_view edition) {
    std::string text = fmt::format("{} de {} arquivos gravados em {}", stored, count, folder);
    if (!edition.empty()) text += fmt::format(" (edição {})", edition);
    return text;
}

// The bounds are captured by value because the validator outlives this call. An empty string
// returned means accepted, anything else is the error text. The description, such as "1..24", is
// what the help shows after the type name.
CLI::Validator DecimalInteger(long long lowest, long long highest) {
    return CLI::Validator(
        [lowest, highest](std::string& text) {
            std::string_view digits = text;
            const bool plus = !digits.empty() && digits.front() == '+';  // "+3", as the window
            // std::from_chars takes no leading plus, so it is removed from the view only; the
            // option's text keeps it.
            if (plus) digits.remove_prefix(1);
            long long value = 0;
            const char* end = digits.data() + digits.size();
            // A minus after a removed plus does not count as a sign; otherwise "+-3" would be read
            // as -3.
            const bool sign = !digits.empty() && digits.front() == '-' && !plus;
            const bool number = !digits.empty() && (sign || IsDigit(digits.front()));
            // Reading stops at the first character that is not a digit, so "0x10" gives 0 with the
            // end not reached and is refused. A lone "-" or a number too large for long long sets
            // ec.
            const auto [at, ec] = std::from_chars(digits.data(), end, value);
            if (!number || ec != std::errc() || at != end || value < lowest || value > highest)
                return fmt::format("'{}' não é um número inteiro de {} a {}", text, lowest,
                                   highest);
            return std::string();
        },
        fmt::format("{}..{}", lowest, highest));
}

}  // namespace rpl::cli
