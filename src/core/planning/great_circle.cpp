/*
 * Computes the distance between two points and offers the same calculation to SQL as rpl_nm.
 * RegisterDistanceFunction has to run on a connection before a statement holding
 * GreatCircleNmSql's text is prepared there, because SQLite resolves function names at that
 * moment.
 */
#include "core/planning/great_circle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>
#include <sqlite3.h>

#include "core/error.h"

namespace rpl {
namespace {

// The mean Earth radius (IUGG, 6371.0088 km) in nautical miles of 1852 m.
constexpr double kEarthRadiusNm = 6371008.8 / 1852.0;

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

void Distance(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Tested before any reading, because sqlite3_value_double turns NULL into 0.0, which would
    // pass for a real coordinate.
    for (int i = 0; i < 4; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto value = [&](int i) { return sqlite3_value_double(argv[i]); };
    sqlite3_result_double(ctx, GreatCircleNm({value(0), value(1)}, {value(2), value(3)}));
}

}  // namespace

double GreatCircleNm(GeoPoint from, GeoPoint to) {
    // Haversine: well-conditioned for the short legs that most flights are.
    const double lat1 = Radians(from.latitude), lat2 = Radians(to.latitude);
    // The longitude difference needs no wrapping at 180 degrees: 179 to -179 gives -358, and the
    // squared sine of its half equals that of 1 degree.
    const double dLat = lat2 - lat1, dLon = Radians(to.longitude - from.longitude);
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can lift h just above 1 for nearly opposite points, where asin would return NaN.
    return 2 * kEarthRadiusNm * std::asin(std::sqrt(std::min(1.0, h)));
}

void RegisterDistanceFunction(sqlite3* db) {
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    if (sqlite3_create_function(db, "rpl_nm", 4, flags, nullptr, Distance, nullptr, nullptr) !=
        SQLITE_OK)
        throw Error(sqlite3_errmsg(db));
}

std::string GreatCircleNmSql(std::string_view a, std::string_view b) {
    return fmt::format("rpl_nm({0}.latitude, {0}.longitude, {1}.latitude, {1}.longitude)", a, b);
}

}  // namespace rpl
