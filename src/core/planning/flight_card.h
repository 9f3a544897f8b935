// The flight card: one stored flight as a pilot reads it before flying it (names, local times
// at both ends, distance, the whole route, validity as dates, days as names) and the flight
// planner's dispatch address for it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/planning/dispatch_address.h"
#include "core/store/store.h"

namespace rpl {

struct CardLine {
    const char* campo;  // the CLI's field name
    const char* label;  // the window's caption
    std::string valor;
};

struct FlightCard {
    std::vector<CardLine> lines;
    // The date the card's local times are for: the UTC day of departure.
    std::optional<std::chrono::sys_days> departureDay;
    // False when a date was asked for and the flight does not fly then.
    bool operatesOnDate = true;
    DispatchPlan dispatch;

    // "label: valor" lines, as "Copiar" puts them on the clipboard.
    std::string Text() const;
    // campo<TAB>valor lines, as the CLI prints a card (values escaped as its results are).
    std::string Tsv() const;
};

// The card of the flight stored as `linha`; nothing when there is none. `date` is the local
// date of departure asked for ("Voa em", --data); without it the card is for the next date the
// flight operates from `today` on. `fuso` stands in for an aerodrome without a known zone.
std::optional<FlightCard> BuildFlightCard(const Store& store, std::int64_t linha,
                                          std::optional<std::chrono::sys_days> date,
                                          std::chrono::sys_days today, int fuso);

// The linha of every flight whose number is `voo` exactly (letters without regard to case),
// optionally leaving from `dep`, in stored order.
std::vector<std::int64_t> FlightsNumbered(const Store& store, const std::string& voo,
                                          const std::string& dep);

// The flight a timetable row shows (it carries no linha): of those numbered `voo` from `dep`,
// the first with the row's validity and days, else the first; nothing when none has the number.
std::optional<std::int64_t> FlightOfTimetableRow(const Store& store, const std::string& voo,
                                                 const std::string& dep, const std::string& desde,
                                                 const std::string& ate, const std::string& dias);

}  // namespace rpl
