#include "core/planning/great_circle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

namespace rpl {
namespace {

// The mean Earth radius (IUGG, 6371.0088 km) in nautical miles of 1852 m.
constexpr double kEarthRadiusNm = 6371008.8 / 1852.0;

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

double GreatCircleNm(GeoPoint from, GeoPoint to) {
    // Haversine: well-conditioned for the short legs that most flights are.
    const double lat1 = Radians(from.latitude), lat2 = Radians(to.latitude);
    const double dLat = lat2 - lat1, dLon = Radians(to.longitude - from.longitude);
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarthRadiusNm * std::asin(std::sqrt(std::min(1.0, h)));
}

std::string GreatCircleNmSql(std::string_view a, std::string_view b) {
    return fmt::format(
        "(2 * {R} * asin(sqrt(min(1.0, power(sin(radians({b}.latitude - {a}.latitude) / 2), 2) + "
        "cos(radians({a}.latitude)) * cos(radians({b}.latitude)) * "
        "power(sin(radians({b}.longitude - {a}.longitude) / 2), 2)))))",
        fmt::arg("R", fmt::format("{:.6f}", kEarthRadiusNm)), fmt::arg("a", a), fmt::arg("b", b));
}

}  // namespace rpl
