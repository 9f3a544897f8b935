/*
 * Gathers SQL terms on cs in one list and the values of their "?" in another, both filled through
 * Add, and joins the terms with AND. The values keep the order of their placeholders, so a
 * statement must use Sql() and params() together.
 */
#include "core/queries/flight_conditions.h"

#include <fmt/format.h>

#include "core/planning/flight_fields.h"
#include "core/planning/great_circle.h"
#include "core/queries/projection.h"
#include "core/store/columns.h"
#include "core/store/like_pattern.h"
#include "core/store/route_terms.h"

namespace rpl {

void FlightConditions::Add(std::string condition, Params params) {
    // Terms are joined without parentheses, so one with an OR at its top level must bring its own.
    terms_.push_back(std::move(condition));
    for (Param& p : params) params_.push_back(std::move(p));
}

void FlightConditions::Airline(std::string_view code) {
    Add(std::string("cs.voo LIKE ?") + kLikeEscape, {LikePattern(code) + "%"});
}

void FlightConditions::AerodromeIn(std::string_view column, const std::vector<std::string>& codes) {
    // No codes means no restriction, whereas an empty IN list would match no flight.
    if (codes.empty()) return;
    std::string marks;
    Params params;
    for (const std::string& code : codes) {
        // Three codes give "?, ?, ?", one value for each mark.
        marks += marks.empty() ? "?" : ", ?";
        params.emplace_back(code);
    }
    Add(codes.size() == 1 ? fmt::format("{} = ?", column)
                          : fmt::format("{} IN ({})", column, marks),
        std::move(params));
}

void FlightConditions::TypeContains(std::string_view text) {
    Add(std::string("cs.tipo LIKE ?") + kLikeEscape, {ContainsPattern(text)});
}

void FlightConditions::EetAtLeast(int minutes) {
    // time() gives HH:MM:SS, so comparing text compares durations: 90 minutes are bound as
    // "01:30:00". An eet that time() cannot read gives NULL and the flight is left out.
    Add("time(cs.eet) >= ?", {MinutesText(minutes, false) + ":00"});
}

void FlightConditions::EetAtMost(int minutes) {
    Add("time(cs.eet) <= ?", {MinutesText(minutes, false) + ":00"});
}

void FlightConditions::DistanceAtMost(std::int64_t nm) {
    Add(fmt::format("EXISTS (SELECT 1 FROM aerodromo a, aerodromo b WHERE a.icao = cs.dep AND "
                    "b.icao = cs.dest AND {} <= ?)",
                    GreatCircleNmSql("a", "b")),
        {nm});
}

void FlightConditions::RouteContains(const Store& store, std::string_view text) {
    // The candidates only narrow the search; the LIKE below still decides on each flight, and
    // works alone when there are no candidates to use.
    if (const auto candidates = RouteCandidates(store, text))
        Add("cs.linha IN (SELECT value FROM json_each(?))", {*candidates});
    Add(WholeTextSql(store, "rota_completa", "rota") + " LIKE ?" + kLikeEscape,
        {ContainsPattern(text)});
}

std::string FlightConditions::Sql() const {
    // Keeps "WHERE {}" valid and true for every row when nothing was asked.
    if (terms_.empty()) return "1";
    std::string out;
    for (const std::string& t : terms_) out += (out.empty() ? "" : " AND ") + t;
    return out;
}

std::string DistanceNmSql() {
    // Rounded before the cast, which would cut the fraction: 185.6 gives 186, not 185.
    return fmt::format(
        "(SELECT CAST(round({}) AS INTEGER) FROM aerodromo a, aerodromo b WHERE a.icao = cs.dep "
        "AND b.icao = cs.dest)",
        GreatCircleNmSql("a", "b"));
}

}  // namespace rpl
