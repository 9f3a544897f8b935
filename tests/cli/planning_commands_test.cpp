// plano and partidas through the CLI: the card's lines, the planner's addresses, exit codes.
#include <gtest/gtest.h>

#include "support/cli_run.h"
#include "support/test_store.h"

namespace rpl::cli {
namespace {

using rpl::testing::AddFlight;

class PlanningCli : public rpl::testing::CliTest {};

TEST_F(PlanningCli, PlanoPrintsACardPerFlightOrOneAddressPerLine) {
    Store s = Created();
    AddFlight(s, {.voo = "GLO1000",
                  .dep = "SBSP",
                  .dest = "SBRJ",
                  .eobt = "09:25",
                  .eet = "00:43",
                  .desde = "250626",
                  .ate = "010726"});
    AddFlight(s, {.voo = "GLO1000",
                  .dep = "SBRJ",
                  .dest = "SBSP",
                  .eobt = "11:00",
                  .eet = "00:50",
                  .desde = "250626",
                  .ate = "010726"});
    // A shorter number with the same beginning: a request for glo1000 must give two cards, not
    // three.
    AddFlight(s, {.voo = "GLO10", .dep = "SBSP"});

    const auto cards = Run({"--data", "2026-06-26", "plano", "glo1000"});
    ASSERT_EQ(cards.status, kDone) << cards.err;
    // The first newline ends the last line of the first card and the second makes the blank line,
    // so this position also marks where the second card starts.
    const auto second = cards.out.find("\n\nvoo\tGLO1000\n");
    ASSERT_NE(second, std::string::npos) << "two cards, a blank line between them";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(cards.out.rfind("voo\tGLO1000\nempresa\tGLO\n", 0), 0u);
    EXPECT_NE(cards.out.find("origem\tSBSP\n"), std::string::npos);
    // Starting from the second card proves the order: SBSP at 09:25 comes before SBRJ at 11:00.
    EXPECT_NE(cards.out.find("origem\tSBRJ\n", second), std::string::npos);

    const auto one =
        Run({"--data", "2026-06-26", "plano", "GLO1000", "--dep", "sbrj", "--simbrief"});
    ASSERT_EQ(one.status, kDone) << one.err;
    // Times are split into hours and minutes, 11:00 into deph and depm and 00:50 into steh and
    // stem. The type loses its "/M" and each blank in the route becomes %20.
    EXPECT_EQ(one.out,
              "https://dispatch.simbrief.com/options/custom?airline=GLO&fltnum=1000&type=B738"
              "&orig=SBRJ&dest=SBSP&date=26JUN26&deph=11&depm=00"
              "&route=DCT%20NAXOP%20UZ45%20VUKIK%20DCT&steh=00&stem=50\n");

    const auto none = Run({"plano", "GLO100"});
    EXPECT_EQ(none.status, kNothingFound) << "a number is asked for whole";
    EXPECT_EQ(none.out, "");
    // An empty number is a bad request, not a search without results.
    EXPECT_EQ(Run({"plano", ""}).status, kRefused);
}

TEST_F(PlanningCli, PartidasListsTheNextHoursOrRefuses) {
    Store s = Created();
    AddFlight(s, {.voo = "GLO1",
                  .dep = "SBGR",
                  .eobt = "03:30",
                  .dias = "1234567",
                  .desde = "010626",
                  .ate = "300626"});
    // In aerodrome mode 03:30 UTC is shown as 00:30 at SBGR, still on the 26th, and each row
    // begins with its own date because a span of hours can run into the next day.
    const auto o = Run({"--hora", "aerodromo", "--data", "2026-06-26", "partidas", "sbgr"});
    ASSERT_EQ(o.status, kDone) << o.err;
    EXPECT_EQ(
        o.out.substr(0, o.out.find('\n')),
        "data\tdep\tdest\teobt\teet\tchegada\tvoo\ttipo\tdias\tvel\tfl\trota\tobs\tdesde\tate");
    EXPECT_NE(o.out.find("26/06/2026\tSBGR\tSBSP\t00:30\t"), std::string::npos) << o.out;
    // The validity ended on 30 June, so the same query a month later finds nothing.
    EXPECT_EQ(Run({"--data", "2026-07-26", "partidas", "SBGR"}).status, kNothingFound);
    // A window of zero hours could never list a flight, so it is refused.
    EXPECT_EQ(Run({"partidas", "SBGR", "--horas", "0"}).status, kRefused);
}

TEST_F(PlanningCli, PlanoWithADateKeepsOnlyTheFlightsOperatingOnIt) {
    Store s = Created();
    // 27/06/2026 is a Saturday: the first flight's validity ends before it, the second flies then.
    AddFlight(
        s,
        {.voo = "GLO1000", .eobt = "09:25", .dias = "0004500", .desde = "250626", .ate = "260626"});
    AddFlight(
        s,
        {.voo = "GLO1000", .eobt = "09:20", .dias = "0000060", .desde = "270626", .ate = "270626"});

    // Both flights share a number, and their minutes tell them apart: 25 belongs to the one that
    // ended on the 26th, 20 to the one that flies on Saturday.
    const auto saturday = Run({"--data", "2026-06-27", "plano", "GLO1000", "--simbrief"});
    ASSERT_EQ(saturday.status, kDone) << saturday.err;
    EXPECT_EQ(saturday.out.find("depm=25"), std::string::npos) << saturday.out;
    EXPECT_NE(saturday.out.find("date=27JUN26&deph=09&depm=20&"), std::string::npos)
        << saturday.out;
    // The first newline is also the last character, which holds only when exactly one address was
    // printed.
    EXPECT_EQ(saturday.out.find('\n'), saturday.out.size() - 1) << "one flight";

    const auto sunday = Run({"--data", "2026-06-28", "plano", "GLO1000"});
    EXPECT_EQ(sunday.status, kNothingFound) << sunday.out;
    EXPECT_EQ(sunday.out, "");

    // 23:30 at Guarulhos on the 26th is the 27th in UTC, the only day this one flies: the date
    // is read as the card reads it.
    AddFlight(s, {.voo = "GLO2000",
                  .dep = "SBGR",
                  .eobt = "02:30",
                  .dias = "1234567",
                  .desde = "270626",
                  .ate = "270626"});
    // The date asked for is the local 26th, but the address carries the UTC day and time, 27JUN26
    // at 02:30.
    const auto late = Run({"--data", "2026-06-26", "plano", "GLO2000", "--simbrief"});
    ASSERT_EQ(late.status, kDone) << late.err;
    EXPECT_NE(late.out.find("date=27JUN26&deph=02&depm=30&"), std::string::npos) << late.out;
    // A local departure on the 27th would be 02:30 UTC on the 28th, one day past the validity,
    // although the 27th is the very date stored.
    EXPECT_EQ(Run({"--data", "2026-06-27", "plano", "GLO2000"}).status, kNothingFound);
}

TEST_F(PlanningCli, PlanoEscapesItsValuesAsEveryResult) {
    Store s = Created();
    // In memory the route holds one backslash and one real tab. A card line is a label, a tab and
    // a value, so a raw tab would look like another field; the output has two backslashes and the
    // two characters \t instead.
    AddFlight(s, {.voo = "GLO7", .rota = "DCT A\\B\tC DCT", .obs = "RMK/X\\Y"});
    const auto o = Run({"plano", "GLO7"});
    ASSERT_EQ(o.status, kDone) << o.err;
    EXPECT_NE(o.out.find("\nrota\tDCT A\\\\B\\tC DCT\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\nobservacoes\tRMK/X\\\\Y\n"), std::string::npos) << o.out;
}

}  // namespace
}  // namespace rpl::cli
