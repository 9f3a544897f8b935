// A connection to the flight store as the queries and everything above them read it: the
// aerodrome table attached, the SQL functions of times and distances registered. The store
// itself knows none of them; this list is what its layers above give it at open.
#pragma once

#include <filesystem>
#include <span>

#include "core/store/store.h"

namespace rpl {

// In their order: AttachAerodromes, RegisterTimeFunctions, RegisterDistanceFunction,
// RegisterFlightTextFunctions.
std::span<const ConnectionInit> FlightStoreInits();

// Store::Open with FlightStoreInits(): what the window, the CLI and the tools open.
Store OpenFlightStore(const std::filesystem::path& path);

}  // namespace rpl
