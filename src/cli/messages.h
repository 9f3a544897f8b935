// The tool's own words: the texts it writes beside the results, its Portuguese for the core's
// texts that the window keeps in the words of the original program, and the parser's errors.
#pragma once

#include <CLI/CLI.hpp>

#include <span>
#include <string>
#include <string_view>

namespace rpl::cli {

// The core's text of an error as the tool writes it: the few texts kept in English for the
// window ("'99:x9' is not a valid time", "File not found", "Unable to read …") in Portuguese,
// every other text as it is.
std::string InPortuguese(std::string_view text);

// A parser error in Portuguese ("A subcommand is required" and its kin).
std::string ParserMessage(const CLI::ParseError& error);

// The parser's labels in the help ("Usage", "OPTIONS" …) in Portuguese.
void TranslateHelp(CLI::App& app);

// One example of a command, as the help and the manual page show it.
struct Example {
    const char* command;
    const char* line;  // the whole command line
};
std::span<const Example> Examples();

// The end of --help: the exit statuses, and one example of each command (of `command` alone
// when one is named).
std::string HelpFooter(std::string_view command = {});

// The parser's words in the help of every option and command, once they are all added:
// "TEXTO" for "TEXT" and so on.
void TranslateTypeNames(CLI::App& app);

// A decimal integer from `lowest` to `highest` (no "0x10", no "+ 3"); the parser's refusal
// otherwise, with the bounds.
CLI::Validator DecimalInteger(long long lowest, long long highest);

inline constexpr std::string_view kIndexesAdded = "Índices de horário criados.";
inline constexpr std::string_view kIndexesDropped = "Índices de horário removidos.";

}  // namespace rpl::cli
