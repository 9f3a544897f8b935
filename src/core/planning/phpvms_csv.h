// The flight schedule as phpVMS 7's importer reads it (Admin > Flights > Import): one CSV line
// per flight, UTF-8, a header line, fields quoted as RFC 4180.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace rpl {

// The importer's columns, in its order.
inline constexpr std::array<const char*, 28> kPhpVmsColumns = {"airline",
                                                               "flight_number",
                                                               "route_code",
                                                               "callsign",
                                                               "route_leg",
                                                               "dpt_airport",
                                                               "arr_airport",
                                                               "alt_airport",
                                                               "days",
                                                               "dpt_time",
                                                               "arr_time",
                                                               "level",
                                                               "distance",
                                                               "flight_time",
                                                               "flight_type",
                                                               "load_factor",
                                                               "load_factor_variance",
                                                               "pilot_pay",
                                                               "route",
                                                               "notes",
                                                               "start_date",
                                                               "end_date",
                                                               "active",
                                                               "subfleets",
                                                               "fares",
                                                               "fields",
                                                               "event_id",
                                                               "user_id"};

struct PhpVmsFlight {
    std::string airline, flightNumber, routeCode, routeLeg, dep, arr, days, depTime, arrTime;
    std::string level;     // integer text, empty when the filed level is not a number
    std::string distance;  // nautical miles, empty when an aerodrome is unknown
    int flightMinutes = 0;
    std::string route, notes, startDate, endDate, subfleet;
};

// A field quoted when it holds a comma, a quote, CR or LF; quotes doubled. One that begins with
// "=", "+", "-" or "@" gets a leading apostrophe, so that a spreadsheet shows it as text.
std::string CsvField(std::string_view value);
void WritePhpVmsHeader(std::ostream& out);
void WritePhpVmsRow(std::ostream& out, const PhpVmsFlight& flight);

}  // namespace rpl
