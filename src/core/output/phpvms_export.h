// The flights of cs as phpVMS 7's schedule import: a virtual airline's website takes the
// published schedule in one file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/store/store.h"

namespace rpl {

// Hands each CSV record (header first, each ended by CR LF) to `record`, in stored order; the
// flights of one airline when `airline` is not empty (the start of the flight number). Yields
// the number of flights.
std::size_t ExportPhpVms(const Store& store, std::string_view airline,
                         const std::function<void(const std::string&)>& record);

// "250626" -> "2026-06-25"; empty for "UFN" and for any text that is no day-first date.
std::string CarrierDateIso(std::string_view ddmmyy);

}  // namespace rpl
