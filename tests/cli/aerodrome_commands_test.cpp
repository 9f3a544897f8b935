// aerodromo, and the global options --hora and --data on the queries.
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "support/cli_run.h"
#include "support/test_store.h"

namespace rpl::cli {
namespace {

using rpl::testing::AddFlight;
using rpl::testing::TempDir;

// All three flights leave SBGR, so one "od SBGR %" query reaches them together. They differ in
// what the date and zone rules must handle: a flight whose UTC day is not its local day, an
// arrival with no known zone, and validity dates that cannot be read.
class AerodromeCli : public ::testing::Test {
  protected:
    TempDir dir;
    void SetUp() override {
        Store store = rpl::testing::NewStore(dir / "cs.sss");
        // Fri 26 Jun 2026 23:15 at SBGR is Sat 02:15 UTC; lands 05:45 UTC, 01:45 in Manaus.
        AddFlight(store, {.voo = "GLO1544",
                          .dep = "SBGR",
                          .dest = "SBEG",
                          .eobt = "02:15",
                          .eet = "03:30",
                          .dias = "0000060",
                          .desde = "250626",
                          .ate = "010726"});
        // Validity opens on 26 June 2026 and "UFN   " leaves its end open, so a date filter drops
        // this flight on the 25th and keeps it from the 26th on.
        AddFlight(store, {.voo = "XYZ0001",
                          .dep = "SBGR",
                          .dest = "XX99",
                          .eobt = "12:00",
                          .eet = "01:00",
                          .dias = "1234567",
                          .desde = "260626",
                          .ate = "UFN   "});
        // The X in "07013X" keeps the end date from being read as day, month and year, so no date
        // filter can rule this flight out.
        AddFlight(store, {.voo = "OLD0001",
                          .dep = "SBGR",
                          .dest = "SBRJ",
                          .eobt = "12:00",
                          .eet = "01:00",
                          .dias = "1234567",
                          .desde = "070101",
                          .ate = "07013X"});
    }
    rpl::testing::CliOutcome Run(std::vector<std::string> args) {
        return rpl::testing::RunCli(dir.path(), std::move(args));
    }
};

TEST_F(AerodromeCli, AerodromoListsCodeNameZoneAndOffsetNow) {
    const auto found = Run({"aerodromo", "guarulhos"});
    EXPECT_EQ(found.status, kDone);
    EXPECT_EQ(found.out,
              "icao\tnome\tpais\tlatitude\tlongitude\tfuso\tutc\n"
              "SBGR\tSao Paulo-Guarulhos International Airport\tBR\t-23.425668\t-46.481926\t"
              "America/Sao_Paulo\t-03:00\n");
    // The underscore is matched as a plain character: as an SQL wildcard, "S_GR" would have found
    // SBGR. The header is printed even when no row follows.
    const auto none = Run({"aerodromo", "S_GR"});
    EXPECT_EQ(none.status, kNothingFound);
    EXPECT_EQ(none.out, "icao\tnome\tpais\tlatitude\tlongitude\tfuso\tutc\n");
}

TEST(AerodromeCliWithoutStore, TheDataNeedNoStore) {
    TempDir empty;
    const auto found = rpl::testing::RunCli(empty.path(), {"aerodromo", "SBEG"});
    EXPECT_EQ(found.status, kDone) << found.err;
    EXPECT_NE(found.out.find("SBEG\tManaus"), std::string::npos) << found.out;
}

TEST_F(AerodromeCli, HoraAerodromoShowsLocalTimesAndNamesUnknownZonesOnce) {
    // One offset applies to both ends: 02:15 less three hours is 23:15, and the 05:45 UTC arrival
    // becomes 02:45.
    const auto fuso = Run({"--fuso", "3", "voo", "GLO1544"});
    ASSERT_EQ(fuso.status, kDone);
    EXPECT_NE(fuso.out.find("SBGR\tSBEG\t23:15\t03:30\t02:45\t"), std::string::npos) << fuso.out;

    // Each end now uses its own zone, so the same arrival reads 01:45 in Manaus. The date is the
    // local departure day too: Friday the 26th at SBGR matches a flight whose dias holds only
    // Saturday, because 23:15 there is already the 27th in UTC.
    const auto local =
        Run({"--fuso", "3", "--hora", "aerodromo", "--data", "2026-06-26", "od", "SBGR", "%"});
    ASSERT_EQ(local.status, kDone) << local.err;
    EXPECT_NE(local.out.find("SBGR\tSBEG\t23:15\t03:30\t01:45\tGLO1544"), std::string::npos)
        << local.out;
    // XX99 has no zone: its arrival is shown at Fuso, and stderr says so once.
    EXPECT_NE(local.out.find("SBGR\tXX99\t09:00\t01:00\t10:00\tXYZ0001"), std::string::npos);
    EXPECT_NE(local.err.find("Aeródromos sem fuso conhecido, mostrados no fuso 3: XX99\n"),
              std::string::npos)
        << local.err;
    // The flight with dates of another layout is kept and counted.
    EXPECT_NE(local.out.find("OLD0001"), std::string::npos);
    EXPECT_NE(local.err.find("Voos com datas de validade ilegíveis, mantidos: 1\n"),
              std::string::npos);

    // Thursday the 25th: GLO1544 (Saturdays in UTC) does not fly, XYZ0001 not yet valid.
    const auto thursday =
        Run({"--fuso", "3", "--hora", "aerodromo", "--data", "2026-06-25", "od", "SBGR", "%"});
    EXPECT_EQ(thursday.out.find("GLO1544"), std::string::npos);
    EXPECT_EQ(thursday.out.find("XYZ0001"), std::string::npos);
}

TEST_F(AerodromeCli, RefusesAnUnknownModeOrDate) {
    EXPECT_EQ(Run({"--hora", "local", "voo", "GLO"}).status, kRefused);
    // Three different failures: another layout, a day the calendar lacks, and a word other than
    // the accepted "hoje" and "amanha".
    for (const char* date : {"26/06/2026", "2026-02-30", "ontem"}) {
        const auto refused = Run({"--data", date, "voo", "GLO"});
        EXPECT_EQ(refused.status, kRefused) << date;
        EXPECT_NE(refused.err.find("--data"), std::string::npos) << date;
    }
    // Today and tomorrow lie after GLO1544's validity, within the open end of XYZ0001.
    for (const char* date : {"hoje", "amanha"}) {
        // "rota" without a text lists every flight, so the date alone decides which ones are left.
        const auto ok = Run({"--data", date, "rota"});
        EXPECT_EQ(ok.status, kDone) << date;
        EXPECT_NE(ok.out.find("XYZ0001"), std::string::npos) << date;
        EXPECT_EQ(ok.out.find("GLO1544"), std::string::npos) << date;
    }
}

TEST_F(AerodromeCli, TheSettingChoosesTheModeWhenTheOptionIsAbsent) {
    // Texto=3 gives the fixed offset and Hora the mode. SBGR is at -03:00 as well, so the
    // departure reads 23:15 in both modes and only the arrival tells them apart: 01:45 by
    // aerodrome, 02:45 by offset.
    rpl::testing::WriteFile(dir / "rpl_zavok.ini", "[Dados]\r\nTexto=3\r\nHora=aerodromo\r\n");
    const auto local = Run({"voo", "GLO1544"});
    EXPECT_NE(local.out.find("\t23:15\t03:30\t01:45\t"), std::string::npos) << local.out;
    // The option wins over the stored Hora, while the offset still comes from Texto.
    const auto forced = Run({"--hora", "fuso", "voo", "GLO1544"});
    EXPECT_NE(forced.out.find("\t23:15\t03:30\t02:45\t"), std::string::npos) << forced.out;
}

}  // namespace
}  // namespace rpl::cli
