// Every result command in TSV, CSV and JSON: read back with Python's csv and json modules, the
// three hold the same table, with the number columns as JSON numbers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cli/cli.h"
#include "support/cli_run.h"
#include "support/closed_port.h"
#include "support/test_store.h"

namespace rpl::cli {
namespace {

using rpl::testing::AddFlight;
using rpl::testing::CliOutcome;
using rpl::testing::WriteFile;

const std::filesystem::path kSample = std::filesystem::path(RPL_DATA_DIR) / "sample" / "rpl";

class ResultFormats : public rpl::testing::CliTest {
  protected:
    void SetUp() override {
        Store s = Created();
        // Values that need CSV's quotes and TSV's escapes, and text beyond ASCII.
        AddFlight(s, {.obs = "a\tb,\"c\"\r\nd\\ é"});
        AddFlight(s, {.voo = "GLO1002", .dep = "SBSP", .dest = "SBRJ", .rota = "=1+2, \"x\""});
        ASSERT_EQ(Run({"--base", Other(), "criar"}).status, kDone);
    }
    std::string Other() { return (dir / "other.sss").string(); }

    // The same command in each format; the TSV as a table (a card's campo<TAB>valor lines
    // turned into a header and one row).
    enum class Tsv { kTable, kCard, kAddresses, kInfo };  // how the TSV is laid out
    void Compare(std::vector<std::string> args, const std::string& numeric,
                 Tsv layout = Tsv::kTable) {
        SCOPED_TRACE(::testing::PrintToString(args));
        std::string tsv;
        std::vector<int> statuses;
        const std::string base = (dir / ("out" + std::to_string(++results_))).string();
        for (const char* format : {"tsv", "csv", "json"}) {
            std::vector<std::string> with = args;
            with.insert(with.begin(), {"--resultado", format});
            const CliOutcome o = Run(with);
            statuses.push_back(o.status);
            std::string out = o.out;
            if (format == std::string("tsv")) out = AsTable(out, layout);
            if (format == std::string("tsv")) tsv = out;
            WriteFile(base + "." + format, out);
        }
        EXPECT_EQ(statuses[0], statuses[1]);
        EXPECT_EQ(statuses[0], statuses[2]);
        EXPECT_NE(tsv.find('\n'), std::string::npos) << "a header at least";
        checks_ += " '" + base + ".tsv' '" + base + ".csv' '" + base + ".json' '" + numeric + "'";
    }

    // Python reads every result written so far, at once (it starts slowly).
    void ReadBack() {
        const std::string command =
            "python3 '" RPL_TESTS_SOURCE_DIR "/cli/read_formats.py'" + checks_;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    std::string checks_;
    int results_ = 0;

    // The TSV of a card (campo<TAB>valor lines), of SimBrief addresses (one a line) or of info
    // (the status bar's "label: value" lines) as the table the other formats hold.
    static std::string AsTable(const std::string& lines, Tsv layout) {
        if (layout == Tsv::kTable) return lines;
        if (layout == Tsv::kAddresses) return "simbrief\n" + lines;
        std::string header, row;
        std::size_t at = 0;
        while (at < lines.size()) {
            const std::size_t end = lines.find('\n', at);
            const std::string line = lines.substr(at, end - at);
            const std::size_t cut = line.find(layout == Tsv::kCard ? "\t" : ": ");
            header += (header.empty() ? "" : "\t") + line.substr(0, cut);
            row += (row.empty() ? "" : "\t") + line.substr(cut + (layout == Tsv::kCard ? 1 : 2));
            at = end + 1;
        }
        if (layout == Tsv::kInfo) header = "voos\tinicio_validade";
        return header + "\n" + row + "\n";
    }
};

TEST_F(ResultFormats, EveryResultCommandReadsBackAlikeInEachFormat) {
    const std::string closed = "http://127.0.0.1:" + std::to_string(rpl::testing::ClosedPort());
    struct Case {
        std::vector<std::string> args;
        std::string numeric;  // the columns JSON writes as numbers
    };
    const Case cases[] = {
        {{"voo", "GLO"}, ""},
        {{"voo", "GLO", "--completa"}, ""},
        {{"od", "SBRJ", "SBSP"}, ""},
        {{"tipo", "B738"}, ""},
        {{"rota"}, ""},
        {{"rota", "UZ99"}, ""},  // nothing found: the header alone, and []
        {{"timetable", "SBSP", "--completa"}, ""},
        {{"--data", "2026-06-15", "sorteio", "--empresa", "GLO", "--para", "SBSP"}, ""},
        {{"aerodromo", "SBGR"}, "latitude,longitude"},
        {{"estatisticas"}, "voos"},
        {{"--data", "2026-06-15", "partidas", "SBRJ", "--horas", "24"}, ""},
        {{"--base", Other(), "importar", "--pasta", kSample.string()}, "voos,descartadas"},
        {{"--base", Other(), "carregar", "--pasta", kSample.string()}, "voos"},
        {{"baixar", "--servidor", closed, "--pasta", (dir / "rpl").string()}, "http,bytes"},
    };
    for (const Case& c : cases) Compare(c.args, c.numeric);
    Compare({"plano", "GLO1001"}, "distancia_nm", Tsv::kCard);
    Compare({"plano", "GLO1001", "--simbrief"}, "", Tsv::kAddresses);
    Compare({"info"}, "voos", Tsv::kInfo);
    ReadBack();
}

TEST_F(ResultFormats, TsvStaysTheDefaultByteForByte) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"voo", "GLO"}, {"timetable", "SBSP"}, {"estatisticas"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        std::vector<std::string> tsv = args;
        tsv.insert(tsv.begin(), {"--resultado", "tsv"});
        const CliOutcome plain = Run(args);
        EXPECT_EQ(Run(tsv).out, plain.out);
        EXPECT_EQ(plain.out.find('\r'), std::string::npos);
    }
    EXPECT_EQ(Run({"voo", "GLO1001"}).out,
              "dep\tdest\teobt\teet\tchegada\tvoo\ttipo\tdias\tvel\tfl\trota\tobs\tdesde\tate\n"
              "SBRJ\tSBSP\t10:00\t01:00\t11:00\tGLO1001\tB738/M\t1234500\tN0448\t300\t"
              "DCT NAXOP UZ45 VUKIK DCT\ta\\tb,\"c\"\\r\\nd\\\\ é\t151017\tUFN   \n");
}

TEST_F(ResultFormats, QuietDropsTheCountsAndProgressButNotWhatExplainsTheStatus) {
    const std::string closed = "http://127.0.0.1:" + std::to_string(rpl::testing::ClosedPort());
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"voo", "GLO"}, "Número de vôos encontrados: 2\n"},
        {{"voo", "GLO", "--quiet"}, ""},  // the tool's options may also follow the command
        {{"-q", "estatisticas"}, ""},
        {{"-q", "voo", "XYZ"}, "Não foram encontrados resultados\n"},
        {{"-q", "--base", Other(), "importar", "--pasta", kSample.string()}, ""},
        {{"-q", "voo", ""}, "ERRO - Voce entrar deve com parte do voo. \nex: VRG  VSP  2160\n"},
        // no "1/33 ACA-CS.TXT" progress line; the failure still said
        {{"-q", "baixar", "--servidor", closed, "--pasta", (dir / "rpl").string()},
         "ERRO - Você deve estar conectado a internet para esta opção\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(Run(c.args).err, c.err);
    }
}

}  // namespace
}  // namespace rpl::cli
