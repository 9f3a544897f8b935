#include "core/queries/draw.h"

#include <chrono>
#include <vector>

#include <fmt/format.h>

#include "core/planning/flight_fields.h"
#include "core/planning/great_circle.h"
#include "core/queries/projection.h"
#include "core/store/like_pattern.h"

namespace rpl {
namespace {

// The k-th flight (from 0) of those matching `condition`, in the order they were stored.
// An offset rather than linha = k + 1: every flight stays reachable even if linha has gaps.
ResultSet PickFlight(const Store& store, const std::string& condition, Params params,
                     std::int64_t k, const Projection& projection) {
    params.emplace_back(k);
    return store.Query(
        fmt::format("SELECT {} FROM cs WHERE {}{} ORDER BY cs.linha LIMIT 1 OFFSET ?",
                    FlightColumnsSql(projection), condition, DateCondition(projection)),
        params);
}

std::int64_t CountFlights(const Store& store, const std::string& condition, const Params& params,
                          const Projection& projection) {
    return store.QueryInt(
        fmt::format("SELECT count(*) FROM cs WHERE {}{}", condition, DateCondition(projection)),
        params);
}

// A uniform pick of one of `count` flights; 0 when there is none (the pick then finds nothing).
std::int64_t Uniform(std::int64_t count, DrawRandom& random) {
    if (count <= 1) return 0;
    return std::uniform_int_distribution<std::int64_t>(0, count - 1)(random);
}

}  // namespace

DrawRandom SeededDrawRandom() {
    std::random_device device;
    const auto now = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::seed_seq seed{device(), device(), static_cast<unsigned>(now),
                       static_cast<unsigned>(now >> 32)};
    return DrawRandom(seed);
}

DrawOutcome RunDraw(const Store& store, std::string_view airline, const TimeView& view,
                    DrawRandom& random) {
    DrawFilter filter;
    filter.airline = std::string(airline);
    return RunDraw(store, filter, view, random);
}

DrawOutcome RunDraw(const Store& store, const DrawFilter& filter, const TimeView& view,
                    DrawRandom& random) {
    const Projection projection(store, view);
    DrawOutcome outcome;
    outcome.label = filter.airline.empty() ? "." : kDrawFilterNote;
    std::vector<std::string> terms;
    Params params;
    if (!filter.airline.empty()) {
        terms.push_back(std::string("cs.voo LIKE ?") + kLikeEscape);
        params.emplace_back(LikePattern(filter.airline) + "%");
    }
    if (!filter.from.empty()) {
        terms.push_back("cs.dep = ?");
        params.emplace_back(filter.from);
    }
    if (!filter.to.empty()) {
        terms.push_back("cs.dest = ?");
        params.emplace_back(filter.to);
    }
    if (!filter.type.empty()) {
        terms.push_back(std::string("cs.tipo LIKE ?") + kLikeEscape);
        params.emplace_back(ContainsPattern(filter.type));
    }
    if (filter.minEetMinutes) {
        terms.push_back("time(cs.eet) >= ?");
        params.emplace_back(MinutesText(*filter.minEetMinutes, false) + ":00");
    }
    if (filter.maxEetMinutes) {
        terms.push_back("time(cs.eet) <= ?");
        params.emplace_back(MinutesText(*filter.maxEetMinutes, false) + ":00");
    }
    if (filter.maxNm) {
        terms.push_back(
            fmt::format("EXISTS (SELECT 1 FROM aerodromo a, aerodromo b WHERE a.icao = cs.dep AND "
                        "b.icao = cs.dest AND {} <= ?)",
                        GreatCircleNmSql("a", "b")));
        params.emplace_back(*filter.maxNm);
    }
    std::string condition = "1";
    for (std::size_t i = 0; i < terms.size(); ++i)
        condition = i == 0 ? terms[i] : condition + " AND " + terms[i];

    const std::int64_t count = CountFlights(store, condition, params, projection);
    if (count > 0 || filter.Constrained()) {
        outcome.rows = PickFlight(store, condition, params, Uniform(count, random), projection);
        if (count == 0) {
            outcome.noneMatched = true;
            outcome.message = Refusal{kNoFlightMatchesText, InputField::First};
        }
        return outcome;
    }
    if (!filter.airline.empty()) {
        // The code begins no flight number: say so, and show a flight of any airline.
        outcome.message = Refusal{kUnknownAirlineText, InputField::First};
        const std::int64_t all = CountFlights(store, "1", {}, projection);
        outcome.rows = PickFlight(store, "1", {}, Uniform(all, random), projection);
        return outcome;
    }
    outcome.rows = PickFlight(store, condition, params, 0, projection);
    return outcome;
}

}  // namespace rpl
