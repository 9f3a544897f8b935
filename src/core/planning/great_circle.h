// Great-circle distance between two aerodromes, in nautical miles, as flight planners give it.
#pragma once

#include <string>
#include <string_view>

struct sqlite3;

namespace rpl {

struct GeoPoint {
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
};

double GreatCircleNm(GeoPoint from, GeoPoint to);

// Registers GreatCircleNm on a connection as rpl_nm(lat1, lon1, lat2, lon2) (NULL when a
// coordinate is), so that statements and the flight card compute the one same distance.
void RegisterDistanceFunction(sqlite3* db);
// The distance as an SQL expression over the latitude and longitude columns of two aliases of
// the aerodrome table (rpl_nm).
std::string GreatCircleNmSql(std::string_view from, std::string_view to);

}  // namespace rpl
