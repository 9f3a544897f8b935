// Next departures: the flights leaving an aerodrome in the next hours, each at the instant it
// actually flies (validity and days of operation), in order of departure.
#pragma once

#include <chrono>
#include <span>
#include <string>

#include "core/queries/projection.h"
#include "core/queries/searches.h"
#include "core/store/result_set.h"
#include "core/store/store.h"

namespace rpl {

// The flights leaving `icao` in [from, from + hours) (UTC), ordered by departure; times
// shown in the view's mode (the date of each row is its own local date of departure). Columns:
// data, then those of FlightLayout().
ResultSet NextDepartures(const Store& store, const std::string& icao, std::chrono::sys_seconds from,
                         int hours, const TimeView& view);

// The start of a local date at an aerodrome in the view's mode: 00:00 there, as UTC.
std::chrono::sys_seconds LocalMidnight(std::chrono::sys_days date, const std::string& icao,
                                       const TimeView& view);

std::span<const GridColumn> DeparturesLayout();

}  // namespace rpl
