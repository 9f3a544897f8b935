/*
 * Draws a flight by counting those that match and then reading the one at a random offset. The
 * fields set in the filter become terms of one FlightConditions, whose SQL and parameters serve
 * both the count and the pick. A constrained draw that matches nothing says so, while an airline
 * code alone that matches nothing leads to a second count and pick among all flights.
 */
#include "core/queries/draw.h"

#include <chrono>
#include <vector>

#include <fmt/format.h>

#include "core/queries/flight_conditions.h"
#include "core/queries/projection.h"
#include "core/store/like_pattern.h"

namespace rpl {
namespace {

// The k-th flight (from 0) of those matching `condition`, in the order they were stored.
// An offset rather than linha = k + 1: every flight stays reachable even if linha has gaps.
ResultSet PickFlight(const Store& store, const std::string& condition, Params params,
                     std::int64_t k, const Projection& projection) {
    // The "?" of OFFSET comes after those of the condition, so k goes last. `params` is a copy:
    // the caller's list stays usable for another statement.
    params.emplace_back(k);
    return store.Query(
        fmt::format("SELECT {} FROM cs WHERE {}{} ORDER BY cs.linha LIMIT 1 OFFSET ?",
                    FlightColumnsSql(projection), condition, DateCondition(projection)),
        params);
}

// The WHERE must stay the same as in PickFlight: a wider count could give an offset past the last
// match, a narrower one would leave some flights out of reach.
std::int64_t CountFlights(const Store& store, const std::string& condition, const Params& params,
                          const Projection& projection) {
    return store.QueryInt(
        fmt::format("SELECT count(*) FROM cs WHERE {}{}", condition, DateCondition(projection)),
        params);
}

// A uniform pick of one of `count` flights; 0 when there is none (the pick then finds nothing).
std::int64_t Uniform(std::int64_t count, DrawRandom& random) {
    // The distribution needs a range that is not reversed, so a count of 0 must not reach it.
    if (count <= 1) return 0;
    // Both ends are included: with 5 flights the result is 0 to 4, each a valid offset.
    return std::uniform_int_distribution<std::int64_t>(0, count - 1)(random);
}

}  // namespace

DrawRandom SeededDrawRandom() {
    std::random_device device;
    const auto now = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    // seed_seq keeps 32 bits of each value, so the clock's 64 bits go in as two halves.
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
    FlightConditions c;
    if (!filter.airline.empty()) c.Airline(filter.airline);
    if (!filter.from.empty()) c.AerodromeIn("cs.dep", {filter.from});
    if (!filter.to.empty()) c.AerodromeIn("cs.dest", {filter.to});
    if (!filter.type.empty()) c.TypeContains(filter.type);
    if (filter.minEetMinutes) c.EetAtLeast(*filter.minEetMinutes);
    if (filter.maxEetMinutes) c.EetAtMost(*filter.maxEetMinutes);
    if (filter.maxNm) c.DistanceAtMost(*filter.maxNm);
    if (filter.after) c.Add(DepartsInSql(SpanAfter(*filter.after, view)) + " IS NOT NULL");
    const std::string condition = c.Sql();
    const Params& params = c.params();

    const std::int64_t count = CountFlights(store, condition, params, projection);
    // A constrained draw still runs the pick at count 0: offset 0 then finds no row, and the empty
    // result goes with the message.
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
        // "1" drops the airline term only; the date condition of the view is still added in both
        // statements.
        const std::int64_t all = CountFlights(store, "1", {}, projection);
        outcome.rows = PickFlight(store, "1", {}, Uniform(all, random), projection);
        return outcome;
    }
    // Reached only with an empty filter and a count of 0, so the pick gives no row and no message
    // is set.
    outcome.rows = PickFlight(store, condition, params, 0, projection);
    return outcome;
}

}  // namespace rpl
