// The tool's own words: the texts it writes beside the results, its Portuguese for the core's
// texts that the window keeps in the words of the original program, and the parser's errors.
#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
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

// The tool's own texts, beside the window's that the core holds.
inline constexpr std::string_view kIndexesAdded = "Índices de horário criados.";
inline constexpr std::string_view kStoreEmptied = "Banco esvaziado: ";
// A weekly edition without some listed carriers: the files stored, then those it lacks.
inline constexpr const char* kPartialEdition =
    "Edição parcial: gravados {}; ausentes da edição (HTTP 404), mantidos como estavam: {}";
inline constexpr std::string_view kIndexesDropped = "Índices de horário removidos.";
inline constexpr const char* kDateOption = "--data: AAAA-MM-DD, hoje ou amanha";
inline constexpr const char* kDayOption = "--dia: SEG, TER, QUA, QUI, SEX, SAB, DOM ou ALL";
inline constexpr const char* kNoLastDraw = "--de ultimo: nenhum voo sorteado ainda";
inline constexpr const char* kNeedTemplate =
    "--companhias e --edicao pedem um modelo (--modelo ou chave Modelo)";
inline constexpr const char* kAirlineOnlyPhpvms = "--empresa: só com --formato phpvms";
inline constexpr const char* kNoFlightNumber = "Digite o número do voo";
inline constexpr const char* kNoReportModule =
    "--pdf: rpl_zavok-cli foi construído sem o relatório impresso";
inline constexpr const char* kNoZoneAerodromes =
    "Aeródromos sem fuso conhecido, mostrados no fuso ";
inline constexpr const char* kUnreadableDates = "Voos com datas de validade ilegíveis, mantidos: ";
inline constexpr const char* kRowsAppended = " linhas acrescentadas a timetable";

// "'15' não é um fuso de -14 a 14"
std::string NotAnOffset(std::string_view text);
// "rpl_zavok.ini, chave Texto: '15' não é um fuso de -14 a 14"
std::string StoredOffsetRefused(std::string_view file, std::string_view text);
// "--empresa: no máximo 3 caracteres, como o campo da janela"
std::string LongerThanField(std::string_view name, std::size_t maxChars);
// "--max-eet: uma duração HH:MM, não '2h'"
std::string NotADuration(std::string_view option, std::string_view text);
// "O arquivo já existe: cs.sss"
std::string FileExists(std::string_view path);
// "31 de 33 arquivos gravados em rpl", with " (edição 2026-06-25)" when there is one
std::string DownloadSummary(std::size_t stored, std::size_t count, std::string_view folder,
                            std::string_view edition);

}  // namespace rpl::cli
