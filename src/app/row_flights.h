// The stored flight a result row shows, and what the window reads of it: its card, its whole
// route, the grid's tool tips.
#pragma once

#include <QtCore/QString>
#include <cstdint>
#include <optional>
#include <string>

#include "core/planning/flight_card.h"
#include "core/queries/projection.h"
#include "core/store/result_set.h"

namespace rpl::app {

class WindowStore;

// A timetable row's by number and origin; nothing for a row that names none (the totals).
std::optional<std::int64_t> FlightOfRow(WindowStore& store, const rpl::ResultSet& rows, int row);
// Its card, for the date the row shows or `view` asks.
std::optional<rpl::FlightCard> FlightCardOfRow(WindowStore& store, const rpl::ResultSet& rows,
                                               int row, const rpl::TimeView& view);
// The whole route where the row names a stored flight, else the route the row shows; nothing
// for a row out of range.
std::optional<std::string> RouteOfRow(WindowStore& store, const rpl::ResultSet& rows, int row);
// An aerodrome's name and zone on its code; the flight's whole route and remarks on the route
// when the cells hold less (not while work runs, which may hold the store).
QString RowToolTip(WindowStore& store, bool busy, const rpl::ResultSet& rows, int row,
                   const std::string& field, const rpl::TimeView& view);

}  // namespace rpl::app
