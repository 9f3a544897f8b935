/*
 * Runs the timetable and sorteio commands against small stores filled by hand and checks the exit
 * status, the standard output and the error text. A test first creates the store in its own
 * temporary folder, adds flights whose times and days are chosen so that the answer is known, and
 * then calls Run with the words of a command line. The store, the report module and rpl_zavok.ini
 * share that folder, so what one run leaves there is seen by the next run of the same test. The
 * PDF tests depend on RPL_CLI_PDF, which decides whether --pdf is expected to write a report or to
 * fail.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "cli/cli.h"
#include "support/cli_run.h"
#include "support/read_only_folder.h"
#include "support/test_store.h"

namespace rpl::cli {
namespace {

using rpl::testing::AddFlight;
using rpl::testing::Flight;
using rpl::testing::TempDir;

using Outcome = rpl::testing::CliOutcome;

class TimetableCli : public rpl::testing::CliTest {
  protected:
    // The flying time is fixed at 01:30, so an arrival is the eobt plus an hour and a half. In
    // dias each weekday has its own position from Monday to Sunday, with 0 for a day not flown:
    // 1000000 is Monday alone, 0000007 Sunday alone.
    static void Add(Store& s, const char* voo, const char* dep, const char* dest, const char* eobt,
                    const char* dias = "1234500") {
        AddFlight(
            s, {.voo = voo, .dep = dep, .dest = dest, .eobt = eobt, .eet = "01:30", .dias = dias});
    }
};

constexpr const char* kTimetableHeader =
    "Horario\tvoo\tdep\tdest\ttipo\trota\tvel\tfl\teobt\teet\tdias\tobs\tdesde\tate\n";
constexpr const char* kFlightHeader =
    "dep\tdest\teobt\teet\tchegada\tvoo\ttipo\tdias\tvel\tfl\trota\tobs\tdesde\tate\n";

// "voo|Horario" of every row of the tab-separated output, header left out.
std::string Rows(const std::string& out) {
    // Relies on the first two columns being Horario and voo. Rows keep the order of the output,
    // joined by one space, so a comparison also checks the sorting; a header without rows gives an
    // empty string.
    std::istringstream in(out);
    std::string line, rows;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const auto first = line.find('\t');
        const auto second = line.find('\t', first + 1);
        if (!rows.empty()) rows += " ";
        rows += line.substr(first + 1, second - first - 1) + "|" + line.substr(0, first);
    }
    return rows;
}

TEST_F(TimetableCli, TimetablePrintsTheRowsAndRefusesAsTheWindowDoes) {
    Store s = Created();
    Add(s, "GLO1001", "SBCT", "SBSP", "10:00", "1000000");  // leaves SBCT: 07:00 local
    // A Sunday flight that lands on Monday in UTC but still on Sunday at 22:00 local time. The
    // case for "seg" below leaves it out.
    Add(s, "TAM3001", "SBGR", "SBCT", "23:30", "0000007");  // arrives 01:00 UTC: 22:00 local
    Add(s, "GLO1002", "SBSP", "SBCT", "20:29", "1000000");  // arrives 21:59 UTC: 18:59 local
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string rows;
        std::string err;
    };
    // The second case asks for a day and for TAM and still expects the two GLO flights: with --dia
    // given, the airline does not narrow the rows. The third case drops the day, and then TAM does
    // filter. Lower and upper case are mixed to show that codes and days match in either.
    const Case cases[] = {
        {{"timetable", "sbct"},
         kDone,
         "GLO1001|07:00 GLO1002|18:59 TAM3001|22:00",
         "Número de vôos encontrados: 3\n"},
        {{"timetable", "SBCT", "--dia", "seg", "--empresa", "TAM"},
         kDone,
         "GLO1001|07:00 GLO1002|18:59",
         "Número de vôos encontrados: 2\n"},
        {{"timetable", "SBCT", "--empresa", "tam"},
         kDone,
         "TAM3001|22:00",
         "Número de vôos encontrados: 1\n"},
        {{"timetable", "SBCT", "--empresa", "GLO", "--tipo", "A320"},
         kNothingFound,
         "",
         "Não foram encontrados resultados\n"},
        {{"timetable", "SBCT", "--dia", "SAB"},
         kNothingFound,
         "",
         "Não foram encontrados resultados\n"},
        {{"timetable"},
         kRefused,
         "",
         "ERRO - Voce deve com ICAO da localidade.\nex: SBCT  SBSP  SBEG\n"},
        {{"timetable", "SB"}, kRefused, "", "Localizador não existe\n"},
        {{"timetable", "SBGR"}, kRefused, "", "Localizador não existe\n"},  // only a departure
        {{"timetable", "SBCT", "--dia", "SEGUNDA"}, kRefused, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args = {"--fuso", "3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome o = Run(args);
        EXPECT_EQ(o.status, c.status);
        // A refusal prints nothing at all on standard output, while a search that finds nothing
        // still prints its header.
        if (c.status == kRefused) {
            EXPECT_EQ(o.out, "");
        } else {
            // With no newline in the output, npos + 1 wraps to 0 and the substring is empty, so
            // the comparison fails instead of throwing.
            EXPECT_EQ(o.out.substr(0, o.out.find('\n') + 1), kTimetableHeader);
            EXPECT_EQ(Rows(o.out), c.rows);
        }
        // An empty err in a case does not mean silence: it asks for some message without fixing
        // its words.
        if (!c.err.empty())
            EXPECT_EQ(o.err, c.err);
        else
            EXPECT_FALSE(o.err.empty());
    }
}

TEST_F(TimetableCli, RefusalOfAnEmptyCodeNeedsNoStore) {
    // No store has been created here, so the refusal shows that the code is checked before the
    // store is opened. With a valid code the same folder gives kFailed.
    const Outcome o = Run({"timetable"});
    EXPECT_EQ(o.status, kRefused);
    EXPECT_EQ(o.err, "ERRO - Voce deve com ICAO da localidade.\nex: SBCT  SBSP  SBEG\n");
    EXPECT_EQ(Run({"timetable", "SBCT"}).status, kFailed) << "no store";
}

TEST_F(TimetableCli, PdfWritesTheReport) {
    Store s = Created();
    // The direction alternates, 61 flights into SBCT and 60 out of it, and both kinds count as
    // rows: 121 in all, enough to spill over several pages.
    for (int i = 0; i < 121; ++i)
        Add(s, "GLO1001", i % 2 ? "SBCT" : "SBSP", i % 2 ? "SBSP" : "SBCT", "10:00");
    const auto file = dir / "quadro.pdf";
#ifdef RPL_CLI_PDF
    // The report is painted by the module beside the program.
    std::filesystem::create_symlink(std::filesystem::path(RPL_BIN_DIR) / "rpl_zavok-pdf.so",
                                    dir / "rpl_zavok-pdf.so");
#endif
    const Outcome o = Run({"timetable", "SBCT", "--pdf", file.string()});
#ifdef RPL_CLI_PDF
    EXPECT_EQ(o.status, kDone) << o.err;
    EXPECT_EQ(o.out, "") << "the rows go to the file";
    EXPECT_EQ(o.err, "Número de vôos encontrados: 121\n");
    std::ifstream in(file, std::ios::binary);
    const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    int pages = 0;
    // The newline in the pattern keeps "/Type /Pages", the node of the page tree, from being
    // counted as a page.
    for (auto at = pdf.find("/Type /Page\n"); at != std::string::npos;
         at = pdf.find("/Type /Page\n", at + 1))
        ++pages;
    EXPECT_EQ(pages, 3);

    // The folder "none" does not exist, so the report cannot be created; this must be a failure
    // with a message.
    const Outcome bad = Run({"timetable", "SBCT", "--pdf", (dir / "none" / "q.pdf").string()});
    EXPECT_EQ(bad.status, kFailed);
    EXPECT_FALSE(bad.err.empty());
#else
    // Built without the report, --pdf must fail and leave no file behind.
    EXPECT_EQ(o.status, kFailed);
    EXPECT_FALSE(std::filesystem::exists(file));
#endif
}

#ifdef RPL_CLI_PDF
// Without the module beside the program, or with a file there that is no report module, --pdf
// fails saying which file it wanted, and writes nothing; the timetable as text needs neither.
TEST_F(TimetableCli, PdfWithoutItsModuleSaysWhatIsMissing) {
    Store s = Created();
    Add(s, "GLO1001", "SBSP", "SBCT", "10:00");
    const auto file = dir / "quadro.pdf";
    struct Case {
        const char* what;
        const char* moduleText;  // nullptr: no file
        const char* message;
    } cases[] = {
        {"missing", nullptr,
         "--pdf: não foi possível carregar o relatório impresso (rpl_zavok-pdf.so ao lado do "
         "programa): "},
        {"not a library", "not a library",
         "--pdf: não foi possível carregar o relatório impresso (rpl_zavok-pdf.so ao lado do "
         "programa): "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left; removing a file that is not there is no error.
        std::filesystem::remove(dir / "rpl_zavok-pdf.so");
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the run tries to load it.
        if (c.moduleText) std::ofstream(dir / "rpl_zavok-pdf.so") << c.moduleText;
        const Outcome o = Run({"timetable", "SBCT", "--pdf", file.string()});
        EXPECT_EQ(o.status, kFailed);
        // Only the start of the message is compared, since the reason that follows the colon
        // differs between the cases.
        EXPECT_EQ(o.err.rfind(c.message, 0), 0u) << o.err;
        EXPECT_NE(o.err.find("rpl_zavok-pdf.so"), std::string::npos) << o.err;
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(Run({"timetable", "SBCT"}).status, kDone);
    }
    // A shared object that is not the report (the build makes one for this).
    std::filesystem::remove(dir / "rpl_zavok-pdf.so");
    // This one loads as a library but is no report, so it gets a message of its own. The remove
    // before it is needed because create_symlink throws when the name is taken.
    std::filesystem::create_symlink(RPL_NOT_A_REPORT_MODULE, dir / "rpl_zavok-pdf.so");
    const Outcome wrong = Run({"timetable", "SBCT", "--pdf", file.string()});
    EXPECT_EQ(wrong.status, kFailed);
    EXPECT_NE(wrong.err.find("não é o relatório impresso desta versão do programa"),
              std::string::npos)
        << wrong.err;
    EXPECT_FALSE(std::filesystem::exists(file));
}
#endif

TEST_F(TimetableCli, SorteioPrintsTheDrawnFlight) {
    Store s = Created();
    // An empty store still gets the header, unlike an airline that is not found, which prints
    // nothing on standard output.
    const Outcome empty = Run({"sorteio"});
    EXPECT_EQ(empty.status, kNothingFound);
    EXPECT_EQ(empty.out, kFlightHeader);
    EXPECT_EQ(empty.err, "Não foram encontrados resultados\n");  // the exit status explained

    Add(s, "GLO1001", "SBCT", "SBSP", "10:00");
    const Outcome one = Run({"--fuso", "3", "sorteio"});
    // With --fuso 3 the eobt of 10:00 is shown as 07:00, and the arrival follows from it: 07:00
    // plus 01:30 is 08:30.
    EXPECT_EQ(one.status, kDone);
    EXPECT_EQ(one.out, std::string(kFlightHeader) +
                           "SBCT\tSBSP\t07:00\t01:30\t08:30\tGLO1001\tB738/M\t1234500\tN0448\t300\t"
                           "DCT NAXOP UZ45 VUKIK DCT\tEQPT/SDFGIKRWXY\t151017\tUFN   \n");
    EXPECT_EQ(one.err, "");

    const Outcome airline = Run({"sorteio", "--empresa", "glo"});
    EXPECT_EQ(airline.status, kDone);
    EXPECT_NE(airline.out.find("\tGLO1001\t"), std::string::npos);
    EXPECT_EQ(airline.err, "");

    const Outcome unknown = Run({"sorteio", "--empresa", "TAM"});
    EXPECT_EQ(unknown.status, kNothingFound) << "no flight of another airline in its place";
    EXPECT_EQ(unknown.err, "Codigo de empresa não encontrado\nNão foram encontrados resultados\n");
    EXPECT_EQ(unknown.out, "");
    // In SQL's LIKE, % and _ are wildcards. G_O would match GLO if the code were used as a
    // pattern, so an empty result shows it is taken literally.
    for (const char* code : {"ZZZ", "ZZ%", "G_O"}) {
        const Outcome none = Run({"sorteio", "--empresa", code});
        EXPECT_EQ(none.status, kNothingFound) << code;
        EXPECT_EQ(none.out, "") << code;
    }
}

TEST_F(TimetableCli, SorteioUnderConstraintsAndTheNextLegFromTheLastDestination) {
    Store s = Created();
    // The three flights form a ring with one departure from each aerodrome, which makes a random
    // draw predictable once its origin is fixed.
    Add(s, "GLO1001", "SBGR", "SBRJ", "10:00");
    Add(s, "GLO1002", "SBRJ", "SBCT", "12:00");
    Add(s, "GLO1003", "SBCT", "SBGR", "14:00");

    const Outcome first = Run({"sorteio", "--de", "sbgr"});
    ASSERT_EQ(first.status, kDone) << first.err;
    EXPECT_NE(first.out.find("\tGLO1001\t"), std::string::npos);
    // A chain of legs: each draw from where the last one ended, across runs.
    for (const char* voo : {"\tGLO1002\t", "\tGLO1003\t", "\tGLO1001\t"}) {
        const Outcome next = Run({"sorteio", "--de", "ultimo"});
        // Stops the test at the first failed draw, because each leg starts from the destination
        // the one before it stored: SBRJ, then SBCT, then SBGR, which leads back to GLO1001.
        ASSERT_EQ(next.status, kDone) << next.err;
        EXPECT_NE(next.out.find(voo), std::string::npos) << next.out;
    }

    // The only flight from SBGR takes 01:30, over the limit of 01:00.
    const Outcome none = Run({"sorteio", "--de", "SBGR", "--max-eet", "01:00"});
    EXPECT_EQ(none.status, kNothingFound);
    EXPECT_EQ(none.out, "") << "no row, not a flight of another kind";
    EXPECT_EQ(none.err,
              "Nenhum voo atende aos filtros do sorteio\nNão foram encontrados resultados\n");

    // Both limits equal the flying time, so they are inclusive. An hour of one digit is accepted.
    const Outcome fits =
        Run({"sorteio", "--para", "SBCT", "--min-eet", "1:30", "--max-eet", "01:30"});
    EXPECT_EQ(fits.status, kDone) << fits.err;
    EXPECT_NE(fits.out.find("\tGLO1002\t"), std::string::npos);

    // No colon, a single minute digit, letters, and minutes beyond 59: each is refused rather than
    // read as some other duration.
    for (const char* bad : {"90", "1:5", "aa:bb", "01:60"}) {
        const Outcome refused = Run({"sorteio", "--max-eet", bad});
        EXPECT_EQ(refused.status, kRefused) << bad;
    }
}

TEST_F(TimetableCli, SorteioInAFolderThatCannotBeWrittenKeepsItsFlightAndWarns) {
    {
        Store s = Created();
        Add(s, "GLO1001", "SBCT", "SBSP", "10:00");
        // Moves the flight from the write-ahead log into the main file and empties the log. This,
        // and the end of the block that closes the store, must come before the folder is frozen.
        s.ExecuteScript("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    const rpl::testing::ReadOnlyFolder frozen(dir.path());
    if (!frozen.ok()) GTEST_SKIP() << "no way to stop writes to a folder here";
    const Outcome o = Run({"--fuso", "0", "sorteio"});
    // Failing to remember the destination is only a warning: the drawn flight is printed and the
    // status stays kDone.
    EXPECT_EQ(o.status, kDone) << o.err;
    EXPECT_NE(o.out.find("\tGLO1001\t"), std::string::npos) << o.out;
    EXPECT_NE(o.err.find("O último destino não foi guardado em rpl_zavok.ini"), std::string::npos)
        << o.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "rpl_zavok.ini"));
}

TEST_F(TimetableCli, SorteioUltimoBeforeAnyDrawIsRefused) {
    Store s = Created();
    // A flight is there to be drawn, so the refusal comes from the missing last destination and
    // not from an empty store.
    Add(s, "GLO1001", "SBGR", "SBRJ", "10:00");
    const Outcome o = Run({"sorteio", "--de", "ultimo"});
    EXPECT_EQ(o.status, kRefused);
    EXPECT_EQ(o.err, "--de ultimo: nenhum voo sorteado ainda\n");
}

}  // namespace
}  // namespace rpl::cli
