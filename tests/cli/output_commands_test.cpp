/*
 * Runs the commands that build, export and count flights against a small store, and compares exit
 * status, standard output, standard error and written files with exact expectations. The tests
 * create cs.sss under dir, put flights in through a store handle where they need them, and then
 * pass arguments as on a command line. Results are expected on standard output and confirmations
 * or messages on standard error, so the two are checked apart. Most scenarios close their handle
 * before the first command; the one about protected files keeps it open on purpose, because the
 * store's side files must exist while the commands run.
 */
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

// Gives the fixture's Run a form that returns the bare status. A stream is replaced, not appended
// to, and one whose pointer is left out keeps the text of the earlier call, so a check of err
// needs a call that passed it.
class OutputCommands : public rpl::testing::CliTest {
  protected:
    // The status, with the streams into out and err.
    int Run(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr) {
        const rpl::testing::CliOutcome o = CliTest::Run(std::move(args));
        if (out) *out = o.out;
        if (err) *err = o.err;
        return o.status;
    }
};

TEST_F(OutputCommands, MontarThenExportarWriteTheTimetableFile) {
    Store::Create(dir / "cs.sss");
    {
        // The inner scope closes this handle before the command opens the store itself.
        Store s = OpenFlightStore(dir / "cs.sss");
        // The observation tests three things of the export at once: the quote is doubled, the
        // accented letters come out as single Latin-1 bytes, and the blank at the end is dropped.
        AddFlight(s, {.obs = "OPERAÇÃO D'ÁGUA "});
    }
    std::string out, err;
    EXPECT_EQ(Run({"montar"}, &out, &err), kDone);
    EXPECT_EQ(out, "");  // a confirmation, not a result
    EXPECT_EQ(err, "Número de registros encontrados :1\n1 linhas acrescentadas a timetable\n");
    EXPECT_EQ(Run({"--fuso", "3", "montar"}), kDone);  // appends a second set

    EXPECT_EQ(Run({"exportar"}, &out, &err), kDone);
    EXPECT_EQ(err, "exportados 2\n");
    const std::string line =
        "INSERT INTO `timetable` VALUES ('SBSP','11:00:00','GLO1001','SBRJ','SBSP','B738/M',"
        "'DCT NAXOP UZ45 VUKIK DCT','N0448','300','10:00:00','01:00:00','1234500','OPERA\xC7\xC3O "
        "D''\xC1GUA',"
        "'151017','UFN   ');\r\n";
    std::string shifted = line;
    // The quotes make the text ten characters long and keep the search to a whole field. Three
    // hours earlier, 11:00 is 08:00 and 10:00 is 07:00; the flight's duration, 01:00, stays as it
    // is.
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
    // Exporting no rows still counts as done, unlike building or counting, which report that
    // nothing was found.
    EXPECT_EQ(Run({"exportar"}, &out, &err), kDone);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "exportados 0\n");
    EXPECT_EQ(Run({"estatisticas"}, &out, &err), kNothingFound);
    EXPECT_EQ(out, "dest\tvoos\n");
}

TEST_F(OutputCommands, EstatisticasCountsFlightsPerArrivalAerodrome) {
    Store::Create(dir / "cs.sss");
    {
        Store s = OpenFlightStore(dir / "cs.sss");
        // The aerodromes go in unsorted and with one repeated, so the result shows both the
        // grouping and the order: SBGR 1, then SBSP 2. The 2 on standard error matches the
        // aerodromes listed, not the three flights.
        for (const char* dest : {"SBSP", "SBGR", "SBSP"}) {
            AddFlight(s, {.dest = dest});
        }
    }
    std::string out, err;
    EXPECT_EQ(Run({"estatisticas"}, &out, &err), kDone);
    EXPECT_EQ(out, "dest\tvoos\nSBGR\t1\nSBSP\t2\n");
    EXPECT_EQ(err, "2\n");
}

TEST_F(OutputCommands, PhpVmsScheduleOfEveryFlightOrOfOneAirline) {
    Store::Create(dir / "cs.sss");
    {
        Store s = OpenFlightStore(dir / "cs.sss");
        // The distance column needs the coordinates of both ends. These two give 1457 for the
        // first flight; the second goes to an aerodrome without them and its column stays empty.
        s.ExecuteScript(
            "CREATE TABLE IF NOT EXISTS aerodromo (icao TEXT PRIMARY KEY, latitude REAL, "
            "longitude REAL);"
            "INSERT OR REPLACE INTO aerodromo (icao, latitude, longitude) VALUES "
            "('SBGR', -23.4356, -46.4731), ('SBEG', -3.0386, -60.0497);");
        Flight f;
        f.voo = "GLO1000";
        f.dep = "SBGR";
        f.dest = "SBEG";
        f.eobt = "23:10";
        f.eet = "04:05";
        f.tipo = "B38M/M";
        f.fl = "370";
        f.dias = "1004507";
        f.rota = "UZ10 \"X\" DCT";
        f.obs = "EQPT/SDFG, RMK/CHEGA AMANHÃ ";
        f.desde = "250626";
        f.ate = "010726";
        AddFlight(s, f);
        f.voo = "TAM3000";
        f.dest = "SXXX";  // no coordinates
        f.ate = "UFN   ";
        f.fl = "F37";
        AddFlight(s, f);
    }
    std::string out, err;
    ASSERT_EQ(Run({"exportar", "--formato", "phpvms"}, &out, &err), kDone) << err;
    EXPECT_EQ(err, "exportados 2\n");
    const std::string header =
        "airline,flight_number,route_code,callsign,route_leg,dpt_airport,arr_airport,"
        "alt_airport,days,dpt_time,arr_time,level,distance,flight_time,flight_type,load_factor,"
        "load_factor_variance,pilot_pay,route,notes,start_date,end_date,active,subfleets,fares,"
        "fields,event_id,user_id\r\n";
    // 23:10 plus 04:05 passes midnight and gives 03:15, and the same 04:05 is 4 * 60 + 5 = 245
    // minutes. The days 1004507 lose their zeros and become 1457, and 250626 is read as day,
    // month... in reverse: year 2026, month 06, day 25.
    const std::string glo =
        "GLO,1000,1457,,2310,SBGR,SBEG,,1457,23:10,03:15,370,1457,245,J,,,,\"UZ10 \"\"X\"\" DCT\","
        "\"EQPT/SDFG, RMK/CHEGA AMANHÃ\",2026-06-25,2026-07-01,1,B38M,,,,\r\n";
    // The open-ended validity leaves the end date empty, and F37, which is not a number, leaves
    // the level empty.
    const std::string tam =
        "TAM,3000,1457,,2310,SBGR,SXXX,,1457,23:10,03:15,,,245,J,,,,\"UZ10 \"\"X\"\" DCT\","
        "\"EQPT/SDFG, RMK/CHEGA AMANHÃ\",2026-06-25,,1,B38M,,,,\r\n";
    EXPECT_EQ(out, header + glo + tam);

    // The airline is given in small letters and still selects TAM.
    ASSERT_EQ(Run({"exportar", "--formato", "phpvms", "--empresa", "tam"}, &out), kDone);
    EXPECT_EQ(out, header + tam);
    // With no flight of the airline the header is still written, but the status says that nothing
    // was found.
    EXPECT_EQ(Run({"exportar", "--formato", "phpvms", "--empresa", "AZU"}, &out, &err),
              kNothingFound);
    EXPECT_EQ(out, header);

    const auto file = dir / "voos.csv";
    ASSERT_EQ(Run({"exportar", "--formato", "phpvms", "--saida", file.string()}), kDone);
    EXPECT_EQ(ReadFile(file), header + glo + tam) << "UTF-8, the same bytes as standard output";

    // The airline filter belongs to the phpvms format; with the default format it is refused, not
    // ignored.
    EXPECT_EQ(Run({"exportar", "--empresa", "GLO"}, &out, &err), kRefused);
}

// Every file a command writes is refused before any work when it is one of the store's files:
// exit 2, the target named; the store, its log and its flights as they were.
TEST_F(OutputCommands, NoCommandWritesOverTheStoreOrItsFiles) {
    Store held = Created();  // held open, so its log and shared memory are there
    AddFlight(held, {.dest = "SBSP"});
    // The link has a harmless name but leads to the log, so comparing names is not enough to
    // refuse it. Its target is relative to the link's own directory.
    std::filesystem::create_symlink("cs.sss-wal", dir / "link.pdf");
    // Each list ends with the option that takes the file, and the loop appends the target as its
    // value.
    const std::vector<std::vector<std::string>> writers = {
        {"exportar", "--saida"},
        {"exportar", "--formato", "phpvms", "--saida"},
        {"timetable", "SBSP", "--pdf"},
    };
    for (const char* name : {"cs.sss", "cs.sss-wal", "cs.sss-shm", "cs.sss-journal", "link.pdf"}) {
        // The arguments are copied on each pass, so a target appended for one name is not carried
        // to the next.
        for (std::vector<std::string> args : writers) {
            const std::string target = (dir / name).string();
            args.push_back(target);
            SCOPED_TRACE(args.front() + " " + name);
            const std::string wal = ReadFile(dir / "cs.sss-wal");
            std::string out, err;
            EXPECT_EQ(Run(args, &out, &err), kRefused);
            EXPECT_NE(err.find(target + ": "), std::string::npos) << err;
            EXPECT_NE(err.find("banco de dados"), std::string::npos) << err;
            EXPECT_EQ(out, "");
            // Compared with == inside EXPECT_TRUE so that a failure does not print the binary log.
            EXPECT_TRUE(ReadFile(dir / "cs.sss-wal") == wal) << "the log untouched";
            EXPECT_FALSE(std::filesystem::exists(dir / "cs.sss-journal"));
            EXPECT_EQ(held.QueryInt("SELECT count(*) FROM cs WHERE hora IS NOT NULL"), 0)
                << "no timetable was built";
        }
    }
    EXPECT_EQ(held.QueryInt("SELECT count(*) FROM cs"), 1);
    EXPECT_EQ(held.QueryText("PRAGMA integrity_check"), "ok");
}

TEST_F(OutputCommands, PhpVmsLevelIsAnIntegerOrEmptyWhateverTheStoreHolds) {
    {
        Store s = Created();
        // Leading zeros go, as 0370 gives 370 and 000 gives 0; twenty nines exceed a 64-bit
        // integer, and F370 is not a number.
        const std::pair<const char*, const char*> levels[] = {
            {"AAA1", "0370"}, {"AAA2", "000"}, {"AAA3", "99999999999999999999"}, {"AAA4", "F370"}};
        for (const auto& [voo, fl] : levels) AddFlight(s, {.voo = voo, .fl = fl});
    }
    std::string out, err;
    ASSERT_EQ(Run({"exportar", "--formato", "phpvms"}, &out, &err), kDone) << err;
    // Level is the twelfth column, so eleven commas are skipped from the airline on. Counting
    // plain commas works because the quoted columns, which may hold commas, come later. A missing
    // row gives its own text, so it cannot pass for an empty level.
    const auto levelOf = [&](const std::string& number) {
        const auto at = out.find("AAA," + number + ",");
        if (at == std::string::npos) return std::string("(no row)");
        std::size_t field = at;
        for (int i = 0; i < 11; ++i) field = out.find(',', field) + 1;
        return out.substr(field, out.find(',', field) - field);
    };
    EXPECT_EQ(levelOf("1"), "370");
    EXPECT_EQ(levelOf("2"), "0");
    EXPECT_EQ(levelOf("3"), "") << "no integer column holds it";
    EXPECT_EQ(levelOf("4"), "");
}

}  // namespace
}  // namespace rpl::cli
