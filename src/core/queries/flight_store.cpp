/*
 * Opens a store after giving its connection, through one fixed list, the aerodromes and SQL
 * functions that queries rely on.
 */
#include "core/queries/flight_store.h"

#include "core/aerodromes/aerodromes.h"
#include "core/planning/great_circle.h"
#include "core/queries/flight_text_functions.h"
#include "core/queries/projection.h"

namespace rpl {
namespace {

constexpr ConnectionInit kInits[] = {AttachAerodromes, RegisterTimeFunctions,
                                     RegisterDistanceFunction, RegisterFlightTextFunctions};

}  // namespace

// The array is static, so the span stays valid after the call.
std::span<const ConnectionInit> FlightStoreInits() { return kInits; }

Store OpenFlightStore(const std::filesystem::path& path) {
    return Store::Open(path, FlightStoreInits());
}

}  // namespace rpl
