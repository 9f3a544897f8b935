// A pilot's journey: legs one after the other, each a flight on a date, kept in the settings
// file (section Jornada) as the legs' own fields, so that a new import of the flights leaves
// it as it was. The list, its totals and its text; the next leg's search after the last arrival;
// the legs as phpVMS's schedule file.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/planning/dispatch_address.h"
#include "core/queries/plan_search.h"
#include "core/queries/projection.h"
#include "core/store/store.h"

namespace rpl {

struct JourneyLeg {
    std::string voo, tipo, dep, dest, route;
    std::chrono::sys_seconds departure;  // UTC
    int eetMinutes = 0;
    std::optional<std::int64_t> nm;  // unknown where an aerodrome is

    std::chrono::sys_seconds arrival() const {
        return departure + std::chrono::minutes(eetMinutes);
    }
};

// The default turnaround between an arrival and the next departure, in minutes.
inline constexpr int kDefaultTurnaround = 45;

struct Journey {
    std::vector<JourneyLeg> legs;
    int turnaroundMinutes = kDefaultTurnaround;

    // The next leg's search: from the last leg's destination, at least a turnaround after its
    // arrival; nothing without legs.
    std::optional<AfterArrival> AfterLastLeg() const;
    // The leg at `from` moved to `to` (both positions of legs).
    void Move(std::size_t from, std::size_t to);
};

// The leg of the flight stored at `linha` leaving at `departure` (UTC); nothing when no flight
// is stored there.
std::optional<JourneyLeg> LegOfFlight(const Store& store, std::int64_t linha,
                                      std::chrono::sys_seconds departure);
// The same leaving on the UTC day `day`, at its stored departure time.
std::optional<JourneyLeg> LegOfFlight(const Store& store, std::int64_t linha,
                                      std::chrono::sys_days day);

// The leg of the flight stored at `linha` at its first departure after the arrival (the rule of
// AfterArrival); nothing when it has none then.
std::optional<JourneyLeg> LegAfter(const Store& store, std::int64_t linha,
                                   const AfterArrival& after, const TimeView& view);

// One line per leg, as the list shows it, in the view's time: "1. 26/06/2026 GLO1001 SBGR 07:00
// (10:00 UTC) → SBRJ 07:55 (10:55 UTC) 00:55 186 NM".
std::vector<std::string> LegLines(const Journey& journey, const TimeView& view);
// "3 pernas, 04:20 de voo, 800 NM" (", distância desconhecida de 1" when some is unknown), and
// the time from the first departure to the last arrival.
std::string JourneyTotals(const Journey& journey);
// The lines and the totals, as "Copiar" puts them on the clipboard.
std::string JourneyText(const Journey& journey, const TimeView& view);

// Section Jornada: Giro (the turnaround), Pernas (their count), Perna1.. (each leg's fields).
// A leg that cannot be read is left out.
Journey LoadJourney(const std::filesystem::path& file);
void SaveJourney(const std::filesystem::path& file, const Journey& journey);

// The legs as phpVMS 7's schedule import, each for its date (header first, CR LF lines), and
// written to a file as every export is (SafeFile).
std::string JourneyPhpVms(const Journey& journey);
void SaveJourneyPhpVms(const std::filesystem::path& file, const Journey& journey);

// The flight planner's hand-off of one leg, for its date.
DispatchPlan LegDispatch(const JourneyLeg& leg);

}  // namespace rpl
