// The combined search of the planning page: every criterion a pilot may set, each optional,
// combined with AND, and a result in the columns a pilot reads (local and UTC times, the
// arrival's day, the distance, days as names, validity as dates, the whole route).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/queries/paged_search.h"
#include "core/queries/projection.h"
#include "core/queries/searches.h"
#include "core/store/result_set.h"
#include "core/store/store.h"

namespace rpl {

// Minutes of the local day; `from` after `to` runs across midnight. Both ends included.
struct DepartureWindow {
    int from = 0, to = 0;
};

// Departures at least a turnaround after a leg's arrival at `at`, on the local day of that
// arrival there or the next.
struct AfterArrival {
    std::chrono::sys_seconds arrival;  // UTC
    std::string at;                    // the aerodrome arrived at
    int turnaroundMinutes = 45;
};

// The span in which the next departure is looked for: from the arrival plus the turnaround to the
// end of the next local day at the aerodrome arrived at (in the view's mode).
struct DepartureSpan {
    std::chrono::sys_seconds earliest, latest;
};
DepartureSpan SpanAfter(const AfterArrival& after, const TimeView& view);
// The condition on cs that a flight departs in that span on a day it operates, and the
// expression of that departure (Unix seconds, UTC), for a select list.
std::string DepartsInSql(const DepartureSpan& span);

struct PlanInput {
    std::vector<std::string> from, to;  // aerodromes, exactly; any of them
    std::string airline;                // the start of the flight number
    std::string type;                   // the type search's pattern
    std::optional<DepartureWindow> window;
    std::optional<int> maxEetMinutes;
    std::optional<std::int64_t> maxNm;  // flights with an unknown end are then out
    std::string route;                  // a word of the whole route
    // With it the view's date is not asked: the day comes from the arrival.
    std::optional<AfterArrival> after;
};

// The criteria as typed (the window's fields, the CLI's options); empty: not asked.
struct PlanTexts {
    std::string from, to, airline, type, window, maxEet, maxNm, route;
};
enum class PlanField { From, To, Airline, Type, Window, MaxEet, MaxNm, Route };
struct PlanRefusal {
    std::string message;
    PlanField field;
};
// The criteria read from their texts (capitals, the edits' limits), or what is wrong with one.
std::variant<PlanInput, PlanRefusal> ReadPlanTexts(const PlanTexts& texts);
// "SBGR, sbsp" -> {"SBGR", "SBSP"}; nothing when a code is longer than an ICAO code.
std::optional<std::vector<std::string>> AerodromeList(std::string_view text);
// "22:00-02:00"; nothing when the text is not two "HH:MM" of the day joined by "-".
std::optional<DepartureWindow> ReadDepartureWindow(std::string_view text);

// The statement; the projection must outlive its runs.
SearchStatement PlanSql(const Store& store, const PlanInput& input, const Projection& projection);
// The whole result (the CLI's).
ResultSet RunPlan(const Store& store, const PlanInput& input, const TimeView& view);
// As a paged result (the window's).
void PagePlan(const Store& store, const PlanInput& input, const TimeView& view, ResultSet& into,
              const PagedRun& run);

// The result's columns in their order, with the window's titles; the result also holds linha,
// desde, ate and, with `after`, partida (the departure's Unix seconds, UTC).
std::span<const GridColumn> PlanLayout();

}  // namespace rpl
