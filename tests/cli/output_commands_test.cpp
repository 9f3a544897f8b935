#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/cli.h"
#include "support/cli_run.h"
#include "support/test_store.h"

namespace rpl::cli {
namespace {

using rpl::testing::ReadFile;

using rpl::testing::AddFlight;
using rpl::testing::Flight;
using rpl::testing::TempDir;

class OutputCommands : public ::testing::Test {
  protected:
    TempDir dir;

    int Run(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr) {
        const rpl::testing::CliOutcome o = rpl::testing::RunCli(dir.path(), std::move(args));
        if (out) *out = o.out;
        if (err) *err = o.err;
        return o.status;
    }
};

TEST_F(OutputCommands, MontarThenExportarWriteTheTimetableFile) {
    Store::Create(dir / "cs.sss");
    {
        Store s = Store::Open(dir / "cs.sss");
        Flight f;
        f.obs = "OPERAÇÃO D'ÁGUA ";
        AddFlight(s, f);
    }
    std::string out, err;
    EXPECT_EQ(Run({"montar"}, &out), kDone);
    EXPECT_EQ(out, "Número de registros encontrados :1\n1 linhas acrescentadas a timetable\n");
    EXPECT_EQ(Run({"--fuso", "3", "montar"}), kDone);  // appends a second set

    EXPECT_EQ(Run({"exportar"}, &out, &err), kDone);
    EXPECT_EQ(err, "exportados 2\n");
    const std::string line =
        "INSERT INTO `timetable` VALUES ('SBSP','11:00:00','GLO1001','SBRJ','SBSP','B738/M',"
        "'DCT NAXOP UZ45 VUKIK DCT','N0448','300','10:00:00','01:00:00','1234500','OPERA\xC7\xC3O "
        "D''\xC1GUA',"
        "'151017','UFN   ');\r\n";
    std::string shifted = line;
    shifted.replace(shifted.find("'11:00:00'"), 10, "'08:00:00'");
    shifted.replace(shifted.find("'10:00:00'"), 10, "'07:00:00'");
    EXPECT_EQ(out, line + shifted);

    EXPECT_EQ(Run({"exportar", "--saida", (dir / "t.txt").string()}, &out), kDone);
    EXPECT_EQ(out, "");
    EXPECT_EQ(ReadFile(dir / "t.txt"), line + shifted);
}

TEST_F(OutputCommands, EmptyStore) {
    Store::Create(dir / "cs.sss");
    std::string out, err;
    EXPECT_EQ(Run({"montar"}, &out, &err), kNothingFound);
    EXPECT_EQ(err, "Não foram encontrados resultados\n");
    EXPECT_EQ(Run({"exportar"}, &out, &err), kDone);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "exportados 0\n");
    EXPECT_EQ(Run({"estatisticas"}, &out, &err), kNothingFound);
    EXPECT_EQ(out, "dest\tvoos\n");
}

TEST_F(OutputCommands, EstatisticasCountsFlightsPerArrivalAerodrome) {
    Store::Create(dir / "cs.sss");
    {
        Store s = Store::Open(dir / "cs.sss");
        for (const char* dest : {"SBSP", "SBGR", "SBSP"}) {
            Flight f;
            f.dest = dest;
            AddFlight(s, f);
        }
    }
    std::string out, err;
    EXPECT_EQ(Run({"estatisticas"}, &out, &err), kDone);
    EXPECT_EQ(out, "dest\tvoos\nSBGR\t1\nSBSP\t2\n");
    EXPECT_EQ(err, "2\n");
}

}  // namespace
}  // namespace rpl::cli
