// plano and partidas through the CLI: the card's lines, the planner's addresses, exit codes.
#include <gtest/gtest.h>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <algorithm>
#include <iterator>
#include <sstream>

#include "support/cli_run.h"
#include "support/plan_filter.h"
#include "support/test_store.h"

namespace rpl::cli {
namespace {

using rpl::testing::AddFlight;

class PlanningCli : public rpl::testing::CliTest {};

// The values of one column in a tab-separated result (header first), or of a card's field.
std::vector<std::string> ColumnOf(const std::string& out, const std::string& column) {
    // The text is split once into rows of cells and then read in two ways, first as cards and then
    // as a table.
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        // getline gives no cell for an empty field at the end of a line, so a row may be shorter
        // than its header; the size check further down is there for that.
        for (std::string v; std::getline(fields, v, '\t');) cells.push_back(v);
        rows.push_back(cells);
    }
    std::vector<std::string> values;
    if (rows.empty()) return values;
    for (const auto& row : rows)  // a card: campo<TAB>valor
        if (row.size() == 2 && row[0] == column) values.push_back(row[1]);
    // One matching line is enough to take the output for a card, and then the values come in the
    // order of the cards.
    if (!values.empty()) return values;
    // Otherwise the first row is the header. A column that is not in it gives an empty list, just
    // as a header with no rows does.
    const auto at = std::find(rows[0].begin(), rows[0].end(), column);
    for (std::size_t r = 1; r < rows.size(); ++r)
        if (at != rows[0].end() && rows[r].size() > std::size_t(at - rows[0].begin()))
            values.push_back(rows[r][std::size_t(at - rows[0].begin())]);
    return values;
}

// A date is read in the time mode in force, by plano as by every query; a flight that flies on no
// date ahead is not handed to the planner with today's date.
TEST_F(PlanningCli, PlanoReadsTheDateAsTheQueriesDoAndSendsNoDateItCannotFly) {
    Store s = Created();
    // 03:30 UTC of 10 June is 00:30 of the 10th at Fuso 3 (23:30 of the 9th in Manaus).
    AddFlight(s, {.voo = "GLO1700",
                  .dep = "SBEG",
                  .dest = "SBGR",
                  .eobt = "03:30",
                  .dias = "1234567",
                  .desde = "100626",
                  .ate = "100626"});
    // Its validity ended in January 2017, so no date from today on is left for it.
    AddFlight(s, {.voo = "GLO1800", .dep = "SBGR", .desde = "010117", .ate = "020117"});
    // Both queries must list the flight for 10 June at Fuso 3 before plano is asked with the same
    // date, which shows that they read the date alike.
    for (const char* command : {"od", "partidas"}) {
        std::vector<std::string> args = {"--fuso", "3", "--data", "2026-06-10", command, "SBEG"};
        // od needs the destination as well; partidas takes just the aerodrome of departure.
        if (std::string(command) == "od") args.push_back("SBGR");
        const auto listed = Run(args);
        EXPECT_EQ(listed.status, kDone) << command << listed.err;
    }
    const auto card = Run({"--fuso", "3", "--data", "2026-06-10", "plano", "GLO1700"});
    EXPECT_EQ(card.status, kDone) << card.err;
    EXPECT_EQ(ColumnOf(card.out, "partida_data"), std::vector<std::string>{"09/06/2026"})
        << "Manaus' own date of the departure";
    // The address carries the UTC date, 10JUN26, while the card of the same flight shows the 9th:
    // one departure at 03:30 UTC, written for two readers.
    const auto address =
        Run({"--fuso", "3", "--data", "2026-06-10", "plano", "GLO1700", "--simbrief"});
    EXPECT_EQ(address.status, kDone) << address.err;
    EXPECT_NE(address.out.find("&date=10JUN26&"), std::string::npos) << address.out;

    // Without --data the flight is looked up by number alone, so it is found and then turned down
    // for having no date ahead. Standard output must stay empty so that no address reaches the
    // planner.
    const auto expired = Run({"plano", "GLO1800", "--simbrief"});
    EXPECT_EQ(expired.status, kNothingFound);
    EXPECT_EQ(expired.out, "");
    EXPECT_NE(expired.err.find("GLO1800: O voo não opera em nenhuma data a partir de hoje"),
              std::string::npos)
        << expired.err;
}

// Lisbon's clocks change in the night of 28 to 29 March and of 24 to 25 October 2026: each
// local instant is worked out with the rules in force at it, and every command agrees.
TEST_F(PlanningCli, OnTheDaysClocksChangeEveryCommandShowsTheSameTimes) {
    Store s = Created();
    // Leaves Guarulhos at 19:00 of the 28th (UTC-3), lands in Lisbon at 08:00 UTC of the 29th,
    // 09:00 summer time.
    AddFlight(s, {.voo = "TAP88",
                  .dep = "SBGR",
                  .dest = "LPPT",
                  .eobt = "22:00",
                  .eet = "10:00",
                  .dias = "1234567",
                  .desde = "010326",
                  .ate = "311026"});
    // Leaves Lisbon daily at 23:30 UTC: 00:30 of the next day in summer time.
    AddFlight(s, {.voo = "TAP1",
                  .dep = "LPPT",
                  .dest = "LPPR",
                  .eobt = "23:30",
                  .eet = "01:00",
                  .dias = "1234567",
                  .desde = "010326",
                  .ate = "311026"});
    const std::vector<std::string> mode = {"--hora", "aerodromo"};
    const auto run = [&](std::vector<std::string> args) {
        // The time mode is an option of the tool, not of a command, so it goes in front of the
        // command's name.
        args.insert(args.begin(), mode.begin(), mode.end());
        return Run(args);
    };
    // Lisbon's 29 March runs from 00:00 to 23:00 UTC. TAP1 leaves at 23:30 UTC: on the 28th that
    // is still 23:30 winter time of the 28th, and on the 29th it is already 00:30 of the 30th, so
    // the 29th expects an empty list. The values are compared in the order printed, and timetable
    // puts departures and arrivals of the aerodrome into the same column.
    struct Case {
        std::vector<std::string> args;
        const char* column;
        std::vector<std::string> values;
    } cases[] = {
        {{"--data", "2026-03-28", "od", "SBGR", "LPPT"}, "chegada", {"09:00"}},
        {{"--data", "2026-03-28", "partidas", "SBGR", "--horas", "24"}, "chegada", {"09:00"}},
        {{"--data", "2026-03-28", "plano", "TAP88"}, "chegada", {"09:00"}},
        {{"--data", "2026-03-29", "timetable", "LPPT"}, "Horario", {"09:00"}},

        // 29 March has 23 hours: no 23:30 UTC departure falls in it, and none of the 28th
        // (23:30 winter time) is listed for it.
        {{"--data", "2026-03-29", "od", "LPPT", "LPPR"}, "eobt", {}},
        {{"--data", "2026-03-29", "partidas", "LPPT", "--horas", "23"}, "eobt", {}},
        {{"--data", "2026-03-28", "od", "LPPT", "LPPR"}, "eobt", {"23:30"}},
        // 25 October has 25 hours, from 23:00 UTC of the 24th: the 00:30 departure is its own.
        {{"--data", "2026-10-25", "od", "LPPT", "LPPR"}, "eobt", {"00:30"}},
        {{"--data", "2026-10-25", "partidas", "LPPT", "--horas", "24"}, "eobt", {"00:30"}},
        {{"--data", "2026-10-25", "plano", "TAP1"}, "partida", {"00:30"}},
        // ... and the arrival of the 24th's flight lands at 08:00 winter time.
        {{"--data", "2026-10-25", "timetable", "LPPT"}, "Horario", {"00:30", "08:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto o = run(c.args);
        // The status is not compared, so the cases with and without flights can share this check;
        // both streams are printed when it fails.
        EXPECT_EQ(ColumnOf(o.out, c.column), c.values) << o.out << o.err;
    }
}

TEST_F(PlanningCli, PlanoPrintsACardPerFlightOrOneAddressPerLine) {
    // Two legs share the number GLO1000, and their different departure times, 09:25 and 11:00,
    // tell which card comes first.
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
    // GLO10 is the beginning of GLO1000, and GLO100, asked for below, lies between the two, so a
    // search by prefix in either direction would find something.
    AddFlight(s, {.voo = "GLO10", .dep = "SBSP"});

    // The number is given in small letters and must still find both flights.
    const auto cards = Run({"--data", "2026-06-26", "plano", "glo1000"});
    ASSERT_EQ(cards.status, kDone) << cards.err;
    const auto second = cards.out.find("\n\nvoo\tGLO1000\n");
    ASSERT_NE(second, std::string::npos) << "two cards, a blank line between them";
    // rfind with position 0 tests the beginning of the text only, so nothing may stand before the
    // first card.
    EXPECT_EQ(cards.out.rfind("voo\tGLO1000\nempresa\tGLO\n", 0), 0u);
    EXPECT_NE(cards.out.find("origem\tSBSP\n"), std::string::npos);
    // The search starts at the second card, which fixes the order: SBSP's departure first, SBRJ's
    // after it.
    EXPECT_NE(cards.out.find("origem\tSBRJ\n", second), std::string::npos);

    // The departure aerodrome picks one of the two legs, so exactly one address is expected.
    const auto one =
        Run({"--data", "2026-06-26", "plano", "GLO1000", "--dep", "sbrj", "--simbrief"});
    ASSERT_EQ(one.status, kDone) << one.err;
    // The number is split into airline and digits, blanks in the route become %20, and times are
    // split into two-digit parts: 11:00 gives deph=11 and depm=00, and the duration 00:50 gives
    // steh=00 and stem=50.
    EXPECT_EQ(one.out,
              "https://dispatch.simbrief.com/options/custom?airline=GLO&fltnum=1000&type=B738"
              "&orig=SBRJ&dest=SBSP&date=26JUN26&deph=11&depm=00"
              "&route=DCT%20NAXOP%20UZ45%20VUKIK%20DCT&steh=00&stem=50\n");

    const auto none = Run({"plano", "GLO100"});
    EXPECT_EQ(none.status, kNothingFound) << "a number is asked for whole";
    EXPECT_EQ(none.out, "");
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
    const auto o = Run({"--hora", "aerodromo", "--data", "2026-06-26", "partidas", "sbgr"});
    ASSERT_EQ(o.status, kDone) << o.err;
    // The whole header is compared, so adding, renaming or moving a column of partidas must be
    // matched here.
    EXPECT_EQ(
        o.out.substr(0, o.out.find('\n')),
        "data\tdep\tdest\teobt\teet\tchegada\tvoo\ttipo\tdias\tvel\tfl\trota\tobs\tdesde\tate");
    // 03:30 UTC is 00:30 at Guarulhos, three hours behind, and still the 26th.
    EXPECT_NE(o.out.find("26/06/2026\tSBGR\tSBSP\t00:30\t"), std::string::npos) << o.out;
    // The validity ends on 30 June, so a date in late July finds nothing; a span of zero hours is
    // an error instead, with a status of its own.
    EXPECT_EQ(Run({"--data", "2026-07-26", "partidas", "SBGR"}).status, kNothingFound);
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

    // The two flights share their number, so the minutes tell them apart: depm=25 is the one whose
    // validity ended on the 26th, depm=20 the one that flies on Saturday.
    const auto saturday = Run({"--data", "2026-06-27", "plano", "GLO1000", "--simbrief"});
    ASSERT_EQ(saturday.status, kDone) << saturday.err;
    EXPECT_EQ(saturday.out.find("depm=25"), std::string::npos) << saturday.out;
    EXPECT_NE(saturday.out.find("date=27JUN26&deph=09&depm=20&"), std::string::npos)
        << saturday.out;
    // The first newline is also the last character, so there is one line.
    EXPECT_EQ(saturday.out.find('\n'), saturday.out.size() - 1) << "one flight";

    // On Sunday both validities are over, and the second flight's days hold just the 6, Saturday.
    const auto sunday = Run({"--data", "2026-06-28", "plano", "GLO1000"});
    EXPECT_EQ(sunday.status, kNothingFound) << sunday.out;
    EXPECT_EQ(sunday.out, "");

    // 23:30 of the 26th at Fuso 3 is the 27th in UTC, the only day this one flies: the date is
    // read as every query reads it.
    AddFlight(s, {.voo = "GLO2000",
                  .dep = "SBGR",
                  .eobt = "02:30",
                  .dias = "1234567",
                  .desde = "270626",
                  .ate = "270626"});
    const auto late =
        Run({"--fuso", "3", "--data", "2026-06-26", "plano", "GLO2000", "--simbrief"});
    ASSERT_EQ(late.status, kDone) << late.err;
    EXPECT_NE(late.out.find("date=27JUN26&deph=02&depm=30&"), std::string::npos) << late.out;
    // At Fuso 3 the 27th runs from 03:00 UTC of the 27th to 03:00 UTC of the 28th. The departure
    // at 02:30 UTC of the 27th comes before that, and the one of the 28th is past the validity.
    EXPECT_EQ(Run({"--fuso", "3", "--data", "2026-06-27", "plano", "GLO2000"}).status,
              kNothingFound);
}

TEST_F(PlanningCli, PlanoEscapesItsValuesAsEveryResult) {
    Store s = Created();
    // In the store the route holds one backslash and a real tab. A raw tab would split the line of
    // a card into one cell too many, so it is printed as a backslash and a t, and the backslash
    // itself is doubled to keep the two apart.
    AddFlight(s, {.voo = "GLO7", .rota = "DCT A\\B\tC DCT", .obs = "RMK/X\\Y"});
    const auto o = Run({"plano", "GLO7"});
    ASSERT_EQ(o.status, kDone) << o.err;
    EXPECT_NE(o.out.find("\nrota\tDCT A\\\\B\\tC DCT\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\nobservacoes\tRMK/X\\\\Y\n"), std::string::npos) << o.out;
}

TEST_F(PlanningCli, PlanejarPrintsTheFlightsThePlainFilterKeeps) {
    Store s = Created();
    AddFlight(s, {.voo = "GLO1001",
                  .dep = "SBGR",
                  .dest = "SBRJ",
                  .eobt = "10:00",
                  .eet = "00:55",
                  .rota = "DCT UZ10 EDMUP",
                  .dias = "1234567",
                  .desde = "250626",
                  .ate = "010726"});
    AddFlight(s, {.voo = "GLO1002",
                  .dep = "SBGR",
                  .dest = "SBPA",
                  .eobt = "01:00",
                  .eet = "01:30",
                  .tipo = "B38M/M",
                  .dias = "0030000",
                  .desde = "250626",
                  .ate = "010726"});
    AddFlight(s, {.voo = "ACN2001",
                  .dep = "SBSP",
                  .dest = "SBEG",
                  .eobt = "23:30",
                  .eet = "03:50",
                  .tipo = "A320/M",
                  .rota = "UM540 UZ6",
                  .desde = "010626",
                  .ate = "UFN   "});
    AddFlight(s, {.voo = "ACN2002",
                  .dep = "SBEG",
                  .dest = "SBGR",
                  .eobt = "12:00",
                  .eet = "03:30",
                  .tipo = "A321/M",
                  .dias = "0000067",
                  .desde = "270626",
                  .ate = "UFN   "});
    AddFlight(s, {.voo = "TAM3001",
                  .dep = "SBGR",
                  .dest = "SBSP",
                  .eobt = "21:00",
                  .eet = "00:40",
                  .tipo = "A319/M",
                  .rota = "UZ6 DCT",
                  .desde = "250626",
                  .ate = "010726"});

    // A case states one question twice, as arguments for the tool and as the ask for the plain
    // filter. The two must be changed together, or the comparison is between different questions.
    struct Case {
        std::vector<std::string> args;  // after --fuso 3
        testing::PlanAsk ask;
    };
    // The ask holds times in minutes: 03:30 is 210, and 18:00-07:00 is 1080 to 420, a window that
    // passes midnight. Flights sit right on these limits: ACN2002 lasts 03:30, and at Fuso 3
    // TAM3001 leaves at 18:00 and GLO1001 at 07:00.
    const std::vector<Case> cases = {
        {{"planejar"}, {}},
        {{"planejar", "--de", "sbgr,SBSP"}, {.from = {"SBGR", "SBSP"}}},
        {{"planejar", "--para", "SBGR", "--empresa", "ACN"}, {.to = {"SBGR"}, .airline = "ACN"}},
        {{"planejar", "--tipo", "A32", "--max-eet", "03:30"}, {.type = "A32", .maxEet = 210}},
        {{"planejar", "--partida", "18:00-07:00"}, {.window = {{1080, 420}}}},
        {{"planejar", "--max-nm", "500", "--rota", "uz"}, {.route = "UZ", .maxNm = 500}},
        {{"--data", "2026-06-27", "planejar", "--de", "SBEG,SBGR"},
         {.from = {"SBEG", "SBGR"},
          .date = std::chrono::sys_days(std::chrono::year(2026) / std::chrono::June / 27)}},
    };
    // The flights are read through the test's own handle and judged by the support code's filter,
    // so the expected names do not come from the command under test.
    const auto raw = testing::RawFlights(s);
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--fuso", "3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto o = Run(args);
        std::string expected;
        for (const auto& f : raw)
            if (testing::Matches(f, c.ask, 3)) expected += f.voo + " ";
        std::string got;
        std::istringstream lines(o.out);
        std::string line;
        // The header is taken off first, so that the loop below collects flight numbers alone.
        std::getline(lines, line);
        EXPECT_EQ(line,
                  "voo\tempresa\ttipo\tdep\tpartida_local\tpartida_utc\tdest\tchegada_local\t"
                  "chegada_utc\teet\tnm\tdias\tvalidade\trota");
        while (std::getline(lines, line)) got += line.substr(0, line.find('\t')) + " ";
        // The rows come by local departure; the filter's by linha.
        const auto sorted = [](const std::string& list) {
            std::istringstream words(list);
            std::vector<std::string> v{std::istream_iterator<std::string>(words), {}};
            std::sort(v.begin(), v.end());
            return v;
        };
        // Sorted lists are compared, not sets, so a flight printed twice fails as well.
        EXPECT_EQ(sorted(got), sorted(expected)) << c.args.back();
        // Guards the cases themselves: a question that keeps no flight would agree with an empty
        // result and prove little.
        EXPECT_FALSE(expected.empty()) << c.args.back();
        EXPECT_EQ(o.status, kDone) << o.err;
    }

    // One line as a pilot reads it: the next day's arrival marked after a blank.
    const auto one = Run({"--fuso", "3", "planejar", "--empresa", "ACN", "--para", "SBEG"});
    // 23:30 UTC is 20:30 at Fuso 3. With 03:50 of flight it lands at 03:20 UTC, which is 00:20 of
    // the next day at Fuso 3, hence the +1. Local here means the chosen Fuso, not Manaus' own
    // clock, which would show 23:20.
    EXPECT_NE(
        one.out.find("\nACN2001\tACN\tA320/M\tSBSP\t20:30\t23:30\tSBEG\t00:20 +1\t03:20\t"
                     "03:50\t1460\tseg ter qua qui sex\t01/06/2026 até nova ordem\tUM540 UZ6\n"),
        std::string::npos)
        << one.out;

    // The distance is a number where the format has numbers; unknown, none.
    const auto json =
        Run({"--resultado", "json", "planejar", "--empresa", "ACN", "--para", "SBEG"});
    // The comma belongs to the text sought: it shows that the number ends there and stands without
    // quotes.
    EXPECT_NE(json.out.find("\"nm\":1460,"), std::string::npos) << json.out;

    const auto none = Run({"planejar", "--de", "SBXX"});
    EXPECT_EQ(none.status, kNothingFound);
    EXPECT_EQ(none.err, "Não foram encontrados resultados\n");
    // The only newline is the last character. The header still comes on standard output, while the
    // message goes to standard error.
    EXPECT_EQ(none.out.find('\n'), none.out.size() - 1) << "the header alone";
    // SBGRX is wrong for all four options: it is no time range, no duration, no number, and one
    // letter too long for an aerodrome code.
    for (const char* bad : {"--partida", "--max-eet", "--max-nm", "--de"}) {
        const auto refused = Run({"planejar", bad, "SBGRX"});
        EXPECT_EQ(refused.status, kRefused) << bad;
        EXPECT_EQ(refused.err.rfind("ERRO - ", 0), 0u) << refused.err;
    }
    // Longer than the window's fields: refused, never cut to another value.
    for (const char* bad : {"--empresa", "--tipo", "--rota"}) {
        // The eleven letters are too long for these three options, and the message must name the
        // option at fault.
        const auto refused = Run({"planejar", bad, "ABCDEFGHIJK"});
        EXPECT_EQ(refused.status, kRefused) << bad;
        EXPECT_NE(refused.err.find(bad), std::string::npos) << refused.err;
    }
}

}  // namespace
}  // namespace rpl::cli
