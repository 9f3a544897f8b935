#include "core/queries/draw.h"

#include <chrono>

#include <fmt/format.h>

#include "core/queries/projection.h"

namespace rpl {
namespace {

// The k-th flight (from 0) of those matching `condition`, in the order they were stored.
// An offset rather than linha = k + 1: every flight stays reachable even if linha has gaps.
ResultSet PickFlight(const Store& store, const std::string& condition, Params params,
                     std::int64_t k, int fuso) {
    params.emplace_back(k);
    return store.Query(fmt::format("SELECT {} FROM cs WHERE {} ORDER BY cs.linha LIMIT 1 OFFSET ?",
                                   FlightColumnsSql(fuso), condition),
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

DrawOutcome RunDraw(const Store& store, std::string_view airline, int fuso, DrawRandom& random) {
    DrawOutcome outcome;
    if (!airline.empty()) {
        outcome.label = kDrawFilterNote;
        const std::string condition = std::string("cs.voo LIKE ?") + kLikeEscape;
        const Params params = {LikePattern(airline) + "%"};
        const std::int64_t count =
            store.QueryInt(fmt::format("SELECT count(*) FROM cs WHERE {}", condition), params);
        if (count > 0) {
            outcome.rows = PickFlight(store, condition, params, Uniform(count, random), fuso);
            return outcome;
        }
        // The code begins no flight number: say so, and show a flight of any airline.
        outcome.message = Refusal{kUnknownAirlineText, InputField::First};
    } else {
        outcome.label = ".";
    }
    const std::int64_t count = store.QueryInt("SELECT count(*) FROM cs");
    outcome.rows = PickFlight(store, "1", {}, Uniform(count, random), fuso);
    return outcome;
}

}  // namespace rpl
