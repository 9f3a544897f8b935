// Great-circle distance between two aerodromes, in nautical miles, as flight planners give it.
#pragma once

#include <string>
#include <string_view>

namespace rpl {

struct GeoPoint {
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
};

double GreatCircleNm(GeoPoint from, GeoPoint to);

// The same distance as an SQL expression over the latitude and longitude columns of two
// aliases of the aerodrome table (the engine's math functions).
std::string GreatCircleNmSql(std::string_view from, std::string_view to);

}  // namespace rpl
