// The flight planner's hand-off: SimBrief's dispatch address with a flight's fields filled in,
// so a pilot opens a pre-filled plan instead of typing the flight again.
#pragma once

#include <string>
#include <string_view>

namespace rpl {

inline constexpr const char* kSimbriefDispatch = "https://dispatch.simbrief.com/options/custom";

struct DispatchPlan {
    std::string airline;  // ICAO designator, "GLO"
    std::string fltnum;   // "1234"
    std::string type;     // without the wake category, "B738"
    std::string orig, dest;
    std::string date;  // "25JUN26"
    int departureUtcMinutes = 0;
    int elapsedMinutes = 0;
    std::string route;  // the whole route
};

// Every byte but RFC 3986's unreserved characters as %XX (a blank as %20, "/" as %2F).
std::string UrlEncode(std::string_view text);
std::string SimbriefAddress(const DispatchPlan& plan);

// "25JUN26" for 2026-06-25, as SimBrief writes dates.
std::string SimbriefDate(int year, unsigned month, unsigned day);

}  // namespace rpl
