// The random flight draw: one flight of cs drawn uniformly, optionally among the flights whose
// number begins with an airline code. Every draw ends after one query for the pick.
#pragma once

#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "core/queries/plan_search.h"
#include "core/queries/searches.h"
#include "core/store/result_set.h"
#include "core/store/store.h"

namespace rpl {

// The source of the draw; tests pass one with a fixed seed.
using DrawRandom = std::mt19937_64;
// A generator seeded afresh from the system's entropy and the clock.
DrawRandom SeededDrawRandom();

inline constexpr const char* kDrawFilterNote =
    "Sorteio com filtro da empresa pode demorar um pouco...";
inline constexpr const char* kUnknownAirlineText = "Codigo de empresa não encontrado";

inline constexpr const char* kNoFlightMatchesText = "Nenhum voo atende aos filtros do sorteio";

// A pilot's constraints beside the airline code; all empty: the plain draw.
struct DrawFilter {
    std::string airline;  // Edit10: the start of the flight number
    std::string from;     // departure aerodrome, exactly
    std::string to;       // destination aerodrome, exactly
    std::string type;     // the type search's pattern
    std::optional<int> minEetMinutes, maxEetMinutes;
    std::optional<std::int64_t> maxNm;  // great-circle NM; flights with an unknown end are out
    // A journey's next leg: only departures a turnaround after its last arrival, that day or
    // the next.
    std::optional<AfterArrival> after;

    // Anything beyond the airline code: the draw is then among the flights meeting all of it,
    // and none meeting it is said instead of drawing among all.
    bool Constrained() const {
        return !from.empty() || !to.empty() || !type.empty() || minEetMinutes || maxEetMinutes ||
               maxNm || after;
    }
};

struct DrawOutcome {
    // The drawn flight in the columns of FlightColumnsSql (shown with FlightLayout()); no row
    // when cs holds none.
    ResultSet rows;
    // Label10 after the draw: "." without airline code, the filter note with one.
    std::string label;
    // "Codigo de empresa não encontrado", focus to Edit10 (InputField::First), when the code
    // begins no flight number; rows then hold a flight drawn among all.
    std::optional<Refusal> message;
    // A constrained draw that no flight meets: rows are empty and message says so.
    bool noneMatched = false;
};

// Draws one flight: among all of cs when `airline` is empty, else among the flights whose voo
// begins with it ("%" keeps its pattern meaning, "_" stands for itself).
DrawOutcome RunDraw(const Store& store, std::string_view airline, const TimeView& view,
                    DrawRandom& random);
// The draw under a pilot's constraints: uniform among the flights meeting all of them, in one
// statement for the count and one for the pick.
// With a date in the view, only among the flights that operate on it.
DrawOutcome RunDraw(const Store& store, const DrawFilter& filter, const TimeView& view,
                    DrawRandom& random);

}  // namespace rpl
