#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "core/planning/dispatch_address.h"
#include "core/planning/flight_fields.h"
#include "core/planning/great_circle.h"
#include "core/planning/phpvms_csv.h"
#include "core/planning/phpvms_key.h"

namespace rpl {
namespace {

TEST(GreatCircle, KnownLegsInNauticalMiles) {
    struct Case {
        GeoPoint from, to;
        double nm;
    };
    // Positions are latitude then longitude in degrees, south and west negative. The date line leg
    // differs by 349.4 degrees in raw longitude but only 10.6 the short way.
    const Case cases[] = {
        // SBGR -> SBEG (Guarulhos to Manaus), about 1,457 NM as planners give it.
        {{-23.4356, -46.4731}, {-3.0386, -60.0497}, 1457},
        // Across the date line: Nadi to Apia, about 654 NM (10.9 degrees of arc), not the long way
        // round.
        {{-17.7554, 177.4431}, {-13.8299, -171.9972}, 654},
        {{10, 20}, {10, 20}, 0},
        // Antipodes: half the circumference.
        {{0, 0}, {0, 180}, 10802},
    };
    // The fixed 2 NM keeps the zero-length leg from needing an exact match; the 1457 NM leg is
    // allowed about 16.6 NM either way.
    for (const auto& c : cases)
        EXPECT_NEAR(GreatCircleNm(c.from, c.to), c.nm, 0.01 * c.nm + 2)
            << c.from.latitude << "," << c.from.longitude;
}

TEST(FlightFields, PiecesOfAStoredFlight) {
    EXPECT_EQ(AirlineDesignator("GLO1234"), "GLO");
    EXPECT_EQ(FlightNumberDigits("GLO1234"), "1234");
    EXPECT_EQ(FlightNumberDigits("LAP717 "), "717");
    EXPECT_EQ(TypeWithoutWake("B738/M"), "B738");
    EXPECT_EQ(WakeCategory("B738/M"), "M");
    EXPECT_EQ(TypeWithoutWake("A20N"), "A20N");
    EXPECT_EQ(WakeCategory("A20N"), "");
    // Position and digit both count from Monday (seg) as 1 to Sunday (dom) as 7.
    EXPECT_EQ(DaysAsNames("1234500"), "seg ter qua qui sex");
    EXPECT_EQ(DaysAsNames("0000067"), "sáb dom");
    EXPECT_EQ(DaysAsNames("0000000"), "");
    EXPECT_EQ(DaysAsDigits("1030507"), "1357");
    // A digit out of its place is no day: the files write 0 for a day not flown.
    EXPECT_EQ(DaysAsDigits("2000000"), "");
}

TEST(FlightFields, StoredTimesAsMinutes) {
    EXPECT_EQ(StoredMinutes("1899-12-30 09:25:00"), 9 * 60 + 25);
    EXPECT_EQ(StoredMinutes("23:59"), 23 * 60 + 59);
    EXPECT_EQ(StoredMinutes(""), std::nullopt);
    EXPECT_EQ(StoredMinutes("1899-12-30 24:00:00"), std::nullopt);
    // With true the minutes wrap round the day: 1505 - 1440 = 65 gives 01:05, and -30 + 1440 =
    // 1410 gives 23:30.
    EXPECT_EQ(MinutesText(25 * 60 + 5, true), "01:05");
    EXPECT_EQ(MinutesText(-30, true), "23:30");
    EXPECT_EQ(MinutesText(90, false), "01:30");
}

TEST(DispatchAddress, EveryFieldEncodedInItsPlace) {
    // A space becomes %20, not a plus sign, and the slash is escaped too; the marks ~ - _ . pass
    // unchanged.
    EXPECT_EQ(UrlEncode("UZ45 IBDAL/N0450F350 ~a-b_c.d"), "UZ45%20IBDAL%2FN0450F350%20~a-b_c.d");
    EXPECT_EQ(UrlEncode("&=?+#%"), "%26%3D%3F%2B%23%25");
    EXPECT_EQ(UrlEncode("\xC3\xA9"), "%C3%A9");  // UTF-8 bytes one by one
    EXPECT_EQ(SimbriefDate(2026, 6, 25), "25JUN26");
    EXPECT_EQ(SimbriefDate(2030, 1, 5), "05JAN30");

    DispatchPlan plan;
    plan.airline = "GLO";
    plan.fltnum = "1000";
    plan.type = "B737";
    plan.orig = "SBSP";
    plan.dest = "SBRJ";
    plan.date = "25JUN26";
    // Minutes are split into two-digit hours and minutes: 565 gives deph=09 and depm=25, and 43
    // gives steh=00 and stem=43.
    plan.departureUtcMinutes = 9 * 60 + 25;
    plan.elapsedMinutes = 43;
    plan.route = "NIBRU UZ171 KEVUN";
    EXPECT_EQ(SimbriefAddress(plan),
              "https://dispatch.simbrief.com/options/custom?airline=GLO&fltnum=1000&type=B737"
              "&orig=SBSP&dest=SBRJ&date=25JUN26&deph=09&depm=25&route=NIBRU%20UZ171%20KEVUN"
              "&steh=00&stem=43");
}

// A spreadsheet opening the file must not run a field as a formula: one that begins with a
// formula's sign gets an apostrophe in front; the sign anywhere else, or a field that only
// looks like one, stays as it is.
TEST(PhpVmsCsv, AFieldThatWouldBeAFormulaGetsAnApostrophe) {
    struct Case {
        const char* value;
        const char* written;
    };
    const Case cases[] = {
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"=1+2", "'=1+2"},
        {"+55 11", "'+55 11"},
        {"-DCT", "'-DCT"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"@x,y", "\"'@x,y\""},
        {"NIBRU UZ171 =KEVUN", "NIBRU UZ171 =KEVUN"},
        {"EET/SBCW0003 -5", "EET/SBCW0003 -5"},
        {" =1", " =1"},
        {"'=1", "'=1"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CsvField(c.value), c.written) << c.value;
}

TEST(PhpVmsKey, TheDaysAsARouteCodeOfAtMostFiveCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"4", "4"},       {"45", "45"},     {"12345", "12345"}, {"123456", "X7"},
        {"123457", "X6"}, {"234567", "X1"}, {"1234567", "X"},   {"", "0"},
    };
    for (const auto& [days, code] : cases) EXPECT_EQ(PhpVmsRouteCode(days), code) << days;
}

// Rows of one number are told apart by their days and departure; rows alike in both (two legs
// at one time, a line twice) by a letter after the time, in file order, then by a serial.
TEST(PhpVmsKey, NoTwoRowsOfAFileShareAKey) {
    struct Row {
        const char *airline, *number, *days;
        int departure;
        const char *code, *leg;
    };
    const Row rows[] = {
        {"GLO", "1000", "45", 9 * 60 + 25, "45", "0925"},
        {"GLO", "1000", "6", 9 * 60 + 25, "6", "0925"},     // another day
        {"GLO", "1000", "45", 11 * 60, "45", "1100"},       // another leg, later
        {"GLO", "1000", "45", 9 * 60 + 25, "45", "0925A"},  // alike: a letter
        {"GLO", "1000", "45", 9 * 60 + 25, "45", "0925B"},
        {"GLO", "1001", "45", 9 * 60 + 25, "45", "0925"},  // another number
        {"ACN", "1000", "45", 9 * 60 + 25, "45", "0925"},  // another airline
        {"GLO", "1000", "1234567", 23 * 60 + 59, "X", "2359"},
        {"GLO", "1000", "1234567", 24 * 60 + 5, "X", "0005"},  // past midnight: the UTC time
    };
    PhpVmsKeys keys;
    for (const Row& r : rows) {
        const PhpVmsKey key = keys.Next(r.airline, r.number, r.days, r.departure);
        EXPECT_EQ(key.routeCode, r.code) << r.number << " " << r.days << " " << r.departure;
        EXPECT_EQ(key.routeLeg, r.leg) << r.number << " " << r.days << " " << r.departure;
    }
    // Past the 36 marks a serial, still of five characters and still distinct.
    PhpVmsKeys many;
    std::set<std::string> legs;
    for (int i = 0; i < 40; ++i) {
        const PhpVmsKey key = many.Next("GLO", "1", "1", 0);
        EXPECT_LE(key.routeLeg.size(), kPhpVmsCodeMax) << key.routeLeg;
        EXPECT_TRUE(legs.insert(key.routeLeg).second) << key.routeLeg;
    }
}

TEST(PhpVmsCsv, QuotingAndTheImportersColumns) {
    // Quotes are added only where the text needs them, and a quote inside is doubled.
    EXPECT_EQ(CsvField("plain"), "plain");
    EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
    EXPECT_EQ(CsvField(""), "");

    std::ostringstream out;
    WritePhpVmsHeader(out);
    PhpVmsFlight f;
    f.airline = "GLO";
    f.flightNumber = "1000";
    f.dep = "SBSP";
    f.arr = "SBRJ";
    f.days = "45";
    f.depTime = "09:25";
    f.arrTime = "10:08";
    f.level = "270";
    f.distance = "198.4";
    f.flightMinutes = 43;
    f.route = "NIBRU UZ171 KEVUN";
    f.notes = "EQPT/SDFGIKRWY/LB1 STS/ATFMX, PBN/B1C1D1O1S2T1";
    f.startDate = "2026-06-25";
    f.subfleet = "B737";
    WritePhpVmsRow(out, f);
    // Columns without a value still keep their commas, so the row matches the header's 28 columns.
    // The J and the 1 are not set above.
    EXPECT_EQ(out.str(),
              "airline,flight_number,route_code,callsign,route_leg,dpt_airport,arr_airport,"
              "alt_airport,days,dpt_time,arr_time,level,distance,flight_time,flight_type,"
              "load_factor,load_factor_variance,pilot_pay,route,notes,start_date,end_date,active,"
              "subfleets,fares,fields,event_id,user_id\r\n"
              "GLO,1000,,,,SBSP,SBRJ,,45,09:25,10:08,270,198.4,43,J,,,,NIBRU UZ171 KEVUN,"
              "\"EQPT/SDFGIKRWY/LB1 STS/ATFMX, PBN/B1C1D1O1S2T1\",2026-06-25,,1,B737,,,,\r\n");
}

}  // namespace
}  // namespace rpl
