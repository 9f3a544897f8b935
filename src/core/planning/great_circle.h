// Great-circle distance between two aerodromes, in nautical miles, as flight planners give it.
#pragma once

namespace rpl {

struct GeoPoint {
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
};

double GreatCircleNm(GeoPoint from, GeoPoint to);

}  // namespace rpl
