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
    // The date the card's local times are for: the UTC day of departure, always one on which the
    // flight operates; nothing when it operates on no day ahead (the data have expired), and then
    // there is nothing to hand to the planner.
    std::optional<std::chrono::sys_days> departureDay;
    // False when a date was asked for and the flight does not fly then (the card is then for its
    // next date after it).
    bool operatesOnDate = true;
    DispatchPlan dispatch;

    // "label: valor" lines, as "Copiar" puts them on the clipboard.
    std::string Text() const;
    // campo<TAB>valor lines, as the CLI prints a card (values escaped as its results are).
    std::string Tsv() const;
};

// What planner's address a card without an operating date gets: none, and this text instead.
inline constexpr const char* kNoDispatchDateText =
    "O voo não opera em nenhuma data a partir de hoje: não há data para o SimBrief";

// Which event of the flight a row's date is the local date of: its departure (a search, the
// next departures) or its arrival (a timetable's arrival at its aerodrome).
enum class CardAnchor { Departure, Arrival };

// What a card is asked for, in the terms of the query view in force: the offset Fuso, whether
// each aerodrome's zone is the time mode, and the local date ("Voa em", --data, a row's own).
struct CardRequest {
    int fuso = 0;
    bool zoned = false;
    std::optional<std::chrono::sys_days> date;
    CardAnchor anchor = CardAnchor::Departure;
};

// The card of the flight stored as `linha`; nothing when there is none. The date is read in the
// request's time mode as every query reads it, as the local date of the anchor event; without
// one the card is for the next date the flight operates from `today` on. The card always shows
// each aerodrome's own zone; Fuso stands in for one without a known zone.
std::optional<FlightCard> BuildFlightCard(const Store& store, std::int64_t linha,
                                          const CardRequest& request, std::chrono::sys_days today);

// The card of a result's row: the row's own local date where it has one (the next departures'
// `data`), else the request's; a timetable row whose time there is not its departure is an
// arrival there.
CardRequest CardOfRow(const ResultSet& rows, std::size_t row, CardRequest request);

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
