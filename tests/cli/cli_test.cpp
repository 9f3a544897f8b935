/*
 * Runs the command-line tool against a temporary folder and compares its exit status, stdout and
 * stderr with exact or partial texts. A test makes a store with Created(), puts rows in it with
 * AddFlight or plain SQL, and then calls Run with the arguments; the outcome it returns is what
 * gets checked. The folder is the state shared between these steps: cs.sss and rpl_zavok.ini in it
 * are what the tool reads, so they must be in place before the Run that depends on them. Tests
 * that leave out Created() do so to see what happens when no store exists.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "cli/cli.h"
#include "support/cli_run.h"
#include "support/test_store.h"

namespace rpl::cli {
namespace {

using rpl::testing::AddFlight;
using rpl::testing::Flight;
using rpl::testing::TempDir;

using Outcome = rpl::testing::CliOutcome;

// Adds nothing to its base; it only gives these tests their suite name, while dir, Run and Created
// come from CliTest.
class Cli : public rpl::testing::CliTest {};

// Ends in a newline, so an expected row can be appended as it stands. A search that finds nothing
// still prints this heading.
constexpr const char* kHeader =
    "dep\tdest\teobt\teet\tchegada\tvoo\ttipo\tdias\tvel\tfl\trota\tobs\tdesde\tate\n";

// Created() is left out here, since criar itself has to make the file. Opening the store between
// the two runs shows that it is usable and where it belongs, and the second run must then be
// refused because the file is there.
TEST_F(Cli, CriarMakesTheStoreBesideTheProgramAndRefusesAnExistingOne) {
    EXPECT_EQ(Run({"criar"}).status, kDone);
    EXPECT_NO_THROW(OpenFlightStore(dir / "cs.sss"));
    const Outcome again = Run({"criar"});
    EXPECT_EQ(again.status, kRefused);
    EXPECT_NE(again.err.find("já existe"), std::string::npos) << again.err;
}

TEST_F(Cli, InfoPrintsTheStatusBarTexts) {
    Store s = Created();
    AddFlight(s, {});
    // The date is written straight into the table, so info has to return this text unchanged.
    s.Execute("INSERT INTO efetivacao VALUES ('12Out201')");
    const Outcome o = Run({"info"});
    EXPECT_EQ(o.status, kDone);
    EXPECT_EQ(o.out, "Total de Vôos carregados: 1\nInicio de validade: 12Out201\n");
}

TEST_F(Cli, SearchesPrintTheGridAsTabSeparatedText) {
    Store s = Created();
    AddFlight(s, {.obs = "a\tb\\c\nd"});
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    // Expected with --fuso 3: the departure of 10:00 becomes 10:00 - 3 h = 07:00, and adding the
    // 01:00 en route gives an arrival of 08:00.
    const std::string row =
        "SBRJ\tSBSP\t07:00\t01:00\t08:00\tGLO1001\tB738/M\t1234500\tN0448\t300\tDCT NAXOP UZ45 "
        "VUKIK "
        "DCT\ta\\tb\\\\c\\nd\t151017\tUFN   \n";
    // The same flight with no offset given: 10:00 plus 01:00 arrives at 11:00.
    const std::string rowUtc =
        "SBRJ\tSBSP\t10:00\t01:00\t11:00\tGLO1001\tB738/M\t1234500\tN0448\t300\tDCT NAXOP UZ45 "
        "VUKIK "
        "DCT\ta\\tb\\\\c\\nd\t151017\tUFN   \n";
    // Stdout carries only the table and the count goes to stderr. Finding nothing still prints the
    // heading, while a refusal leaves stdout empty; an empty err here means that any message will
    // do.
    const Case cases[] = {
        {{"--fuso", "3", "voo", "glo1001"},
         kDone,
         kHeader + row,
         "Número de vôos encontrados: 1\n"},
        {{"voo", "1001", "--ordem", "voo"},
         kDone,
         kHeader + rowUtc,
         "Número de vôos encontrados: 1\n"},
        {{"od", "sbrj", "sbsp"}, kDone, kHeader + rowUtc, "Número de vôos encontrados: 1\n"},
        {{"tipo", "738"}, kDone, kHeader + rowUtc, "Número de vôos encontrados: 1\n"},
        {{"rota"}, kDone, kHeader + rowUtc, "Número de vôos encontrados: 1\n"},
        {{"rota", "UZ99"}, kNothingFound, kHeader, "Não foram encontrados resultados\n"},
        // the edit holds 7 characters: "GLO10019" is refused, not searched as "GLO1001"
        {{"voo", "GLO10019"},
         kRefused,
         "",
         "TEXT: no máximo 7 caracteres, como o campo da janela\n"},
        {{"od", "", "SBSP"},
         kRefused,
         "",
         "ERRO - Voce deve com ICAO de origem e destino\nex: SBCT   SBSP\n"},
        {{"voo", ""},
         kRefused,
         "",
         "ERRO - Voce entrar deve com parte do voo. \nex: VRG  VSP  2160\n"},
        {{"voo", "1", "--ordem", "hora"}, kRefused, "", ""},
        {{"nada"}, kRefused, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.out, c.out);
        if (!c.err.empty())
            EXPECT_EQ(o.err, c.err);
        else
            EXPECT_FALSE(o.err.empty());
    }
}

TEST_F(Cli, AValueLongerThanItsWindowFieldIsRefusedNotCut) {
    Store s = Created();
    AddFlight(s, {.voo = "GLO1000", .dep = "SBGR", .dest = "SBRJ", .dias = "1234567"});
    // This number has eight characters, and its first seven are those of the flight above. Cutting
    // the value would find GLO1000 and searching it whole would find this one, so only a refusal
    // passes.
    AddFlight(s, {.voo = "GLO10001", .dep = "SBGR", .dest = "SBRJ", .dias = "1234567"});
    struct Case {
        std::vector<std::string> args;
        const char* limit;  // the message names the value and its limit
    } cases[] = {
        {{"plano", "GLO10001"}, "VOO: no máximo 7 caracteres"},
        {{"plano", "GLO1000", "--dep", "SBGRX"}, "--dep: no máximo 4 caracteres"},
        {{"voo", "GLO10001"}, "TEXT: no máximo 7 caracteres"},
        {{"od", "SBGRX", "SBRJ"}, "ORIGIN: no máximo 4 caracteres"},
        {{"od", "SBGR", "SBRJX"}, "DEST: no máximo 4 caracteres"},
        {{"tipo", "B738/M"}, "TEXT: no máximo 5 caracteres"},
        {{"rota", "ASETA UZ152"}, "TEXT: no máximo 10 caracteres"},
        {{"timetable", "SBRJX"}, "ICAO: no máximo 4 caracteres"},
        {{"timetable", "SBRJ", "--empresa", "GLOX"}, "--empresa: no máximo 3 caracteres"},
        {{"timetable", "SBRJ", "--tipo", "B738/M"}, "--tipo: no máximo 5 caracteres"},
        {{"sorteio", "--empresa", "GLOX"}, "--empresa: no máximo 3 caracteres"},
        {{"sorteio", "--de", "SBGRX"}, "--de: no máximo 4 caracteres"},
        {{"sorteio", "--para", "SBRJX"}, "--para: no máximo 4 caracteres"},
        {{"sorteio", "--tipo", "B738/M"}, "--tipo: no máximo 5 caracteres"},
        {{"partidas", "SBGRX"}, "ICAO: no máximo 4 caracteres"},
        {{"exportar", "--formato", "phpvms", "--empresa", "GLOX"},
         "--empresa: no máximo 3 caracteres"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.status, kRefused);
        EXPECT_EQ(o.out, "");
        // Only the start of the message is looked for, because more text follows the limit, as in
        // "TEXT: no máximo 7 caracteres, como o campo da janela".
        EXPECT_NE(o.err.find(c.limit), std::string::npos) << o.err;
    }
    // At the limit the value is taken, and a letter with an accent is one character.
    EXPECT_EQ(Run({"plano", "GLO1000"}).status, kDone);
    EXPECT_EQ(Run({"od", "SBGR", "SBRJ"}).status, kDone);
    // Four characters but eight bytes in UTF-8. A limit counted in bytes would give kRefused;
    // kNothingFound shows that the value was accepted and searched.
    EXPECT_EQ(Run({"od", "SBGR", "ÁÉÍÓ"}).status, kNothingFound);
}

// --fuso and the stored key are read by the same rule: "0x10" is no offset, nor 70,000,000;
// either is refused before any work, the stored one with the file and key it came from.
TEST_F(Cli, AnOffsetOutOfRangeOrNotDecimalIsRefused) {
    Store s = Created();
    AddFlight(s, {});
    // 15 and -15 lie just outside the range of -14 to 14, so they pin both of its ends.
    for (const char* bad : {"0x10", "70000000", "15", "-15"}) {
        SCOPED_TRACE(bad);
        const Outcome option = Run({"--fuso", bad, "voo", "GLO"});
        EXPECT_EQ(option.status, kRefused);
        EXPECT_EQ(option.out, "");
        EXPECT_EQ(option.err, "--fuso: '" + std::string(bad) + "' não é um fuso de -14 a 14\n");
        // The file stays in place for the next round, so from the second value on the option is
        // tested with a bad stored offset beside it, and the error must still be the option's.
        rpl::testing::WriteFile(dir / "rpl_zavok.ini",
                                "[Dados]\r\nTexto=" + std::string(bad) + "\r\n");
        for (const char* command : {"voo", "montar"}) {
            // Comparing with a std::string compares the characters; two const char* would compare
            // addresses. The search needs a text to look for, while montar takes no argument.
            const Outcome stored =
                command == std::string("voo") ? Run({"voo", "GLO"}) : Run({command});
            EXPECT_EQ(stored.status, kRefused) << command;
            EXPECT_EQ(stored.out, "") << command;
            EXPECT_EQ(stored.err, (dir / "rpl_zavok.ini").string() + ", chave Texto: '" +
                                      std::string(bad) + "' não é um fuso de -14 a 14\n");
        }
    }
    // Every montar above was refused, so none may have written a row to the timetable.
    EXPECT_EQ(s.QueryInt("SELECT count(*) FROM timetable"), 0);
    // The lower end of the range is accepted. The settings file still holds -15 from the last
    // round, so this also shows that a given option keeps the stored offset from being refused.
    EXPECT_EQ(Run({"--fuso", "-14", "voo", "GLO"}).status, kDone);
}

TEST_F(Cli, CompletaAddsTheWholeRouteAndRemarksToEverySearchAndTheTimetable) {
    Store s = Created();
    Flight f;
    f.rota = "DCT NAXOP";
    AddFlight(s, f);
    // The whole route and remarks are set by SQL to differ from the short ones: UZ37 occurs only
    // in rota_completa, which lets the searches below tell the two columns apart.
    s.Execute("UPDATE cs SET rota_completa = 'DCT NAXOP UZ37', obs_completa = 'EQPT PBN/A1'");
    // The length less one drops the newline of kHeader, so the two extra columns join the same
    // line.
    const std::string header =
        std::string(kHeader, std::strlen(kHeader) - 1) + "\trota_completa\tobs_completa\n";
    const std::string tail = "\tDCT NAXOP UZ37\tEQPT PBN/A1\n";
    // The first element spells out its type so that the list's element type can be deduced. Each
    // round works on a copy, which is why --completa can be appended to it.
    for (std::vector<std::string> args : {std::vector<std::string>{"voo", "GLO"},
                                          {"od", "SBRJ", "SBSP"},
                                          {"tipo", "B738"},
                                          {"rota", "NAXOP UZ37"},
                                          {"rota"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        args.push_back("--completa");
        const Outcome o = Run(args);
        EXPECT_EQ(o.status, kDone) << o.err;
        // Must stop the test on a mismatch: a shorter output would make the size subtraction below
        // wrap round and substr throw.
        ASSERT_EQ(o.out.substr(0, header.size()), header);
        EXPECT_EQ(o.out.substr(o.out.size() - tail.size()), tail);
    }
    EXPECT_EQ(Run({"rota", "NAXOP UZ37"}).status, kNothingFound);  // the cut route has no UZ37

    const Outcome timetable = Run({"timetable", "SBSP", "--completa"});
    EXPECT_EQ(timetable.status, kDone) << timetable.err;
    EXPECT_EQ(timetable.out.substr(0, timetable.out.find('\n')),
              "Horario\tvoo\tdep\tdest\ttipo\trota\tvel\tfl\teobt\teet\tdias\tobs\tdesde\tate\t"
              "rota_completa\tobs_completa");
    EXPECT_EQ(timetable.out.substr(timetable.out.size() - tail.size()), tail);
}

TEST_F(Cli, FusoComesFromTheSettingsBesideTheProgram) {
    Store s = Created();
    AddFlight(s, {});
    // The stream is a temporary, destroyed at the end of this statement, so the file is written
    // and closed before the next Run reads it.
    std::ofstream(dir / "rpl_zavok.ini", std::ios::binary) << "[Dados]\r\nTexto=3\r\n";
    EXPECT_NE(Run({"voo", "GLO"}).out.find("\t07:00\t"), std::string::npos);
    // The option wins over the stored 3: with 0 the departure is shown as 10:00 again.
    EXPECT_NE(Run({"--fuso", "0", "voo", "GLO"}).out.find("\t10:00\t"), std::string::npos);
    std::ofstream(dir / "rpl_zavok.ini", std::ios::binary) << "[Dados]\r\nTexto=A\r\n";
    const Outcome bad = Run({"voo", "GLO"});
    EXPECT_EQ(bad.status, kRefused);
    EXPECT_EQ(bad.err,
              (dir / "rpl_zavok.ini").string() + ", chave Texto: 'A' não é um fuso de -14 a 14\n");
}

// A settings file that cannot be read is named, in Portuguese, and the command fails (a pipe
// would have hung the read, a folder gave the stream library's text).
TEST_F(Cli, ASettingsFileThatIsNoFileIsNamed) {
    Store s = Created();
    AddFlight(s, {});
    const auto ini = dir / "rpl_zavok.ini";
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "pipe" : "folder");
        // Clears the folder left by the first round, since mkfifo fails when the path already
        // exists. A path that isn't there is no error for remove_all.
        std::filesystem::remove_all(ini);
        if (pipe)
            ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
        else
            std::filesystem::create_directory(ini);
        // Commands of different kinds must all report the same thing. The status is kFailed,
        // because the file could not be read; a readable file with a bad offset gives kRefused
        // instead.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"voo", "GLO"}, {"sorteio"}, {"baixar", "--pasta", "x"}}) {
            const Outcome o = Run(args);
            EXPECT_EQ(o.status, kFailed) << args[0];
            EXPECT_EQ(o.out, "") << args[0];
            EXPECT_EQ(o.err, "Não foi possível ler o arquivo " + ini.string() +
                                 ": não é um arquivo comum\n")
                << args[0];
        }
    }
}

TEST_F(Cli, TheFusoOptionTakesWhatTheWindowsOffsetEditTakes) {
    Store s = Created();
    AddFlight(s, {});
    EXPECT_NE(Run({"--fuso", "+3", "voo", "GLO"}).out.find("\t07:00\t"), std::string::npos);
    // The values include a trailing space and an empty text: the whole value has to be a number,
    // not just its beginning.
    for (const char* refused : {"0x10", "A", "3 ", ""}) {
        SCOPED_TRACE(refused);
        const Outcome o = Run({"--fuso", refused, "voo", "GLO"});
        EXPECT_EQ(o.status, kRefused);
        EXPECT_NE(o.err.find("'" + std::string(refused) + "' não é um fuso de -14 a 14"),
                  std::string::npos)
            << o.err;
    }
}

TEST_F(Cli, StoreProblemsAreErrors) {
    const Outcome missing = Run({"info"});
    EXPECT_EQ(missing.status, kFailed);
    EXPECT_NE(missing.err.find("não encontrado"), std::string::npos);
    // Opening a store that isn't there must not leave a new, empty one behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "cs.sss"));
    std::ofstream(dir / "other.sss") << "not a database";
    const Outcome bad = Run({"--base", (dir / "other.sss").string(), "voo", "GLO"});
    EXPECT_EQ(bad.status, kFailed);
    // This is SQLite's own wording, which has to reach the user within the error.
    EXPECT_NE(bad.err.find("file is not a database"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace rpl::cli
