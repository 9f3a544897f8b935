// The statistics views: the distinct arrival aerodromes, the flights per arrival aerodrome, and
// the hand-kept table `totais`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/store/result_set.h"
#include "core/store/store.h"

namespace rpl {

// One row per distinct `dest` of `cs` (column `dest`).
ResultSet ArrivalAerodromes(const Store& store);

// The number of flights per arrival aerodrome: columns `dest` and `voos`, ordered by `dest`.
ResultSet FlightsPerAerodrome(const Store& store);

// `totais`, whole, with each row's key in the first column `rowid`.
ResultSet ReadTotals(const Store& store);
// Edits of the totals grid. `column` must be one of the table's own columns.
void UpdateTotal(Store& store, std::int64_t rowid, const std::string& column,
                 const std::string& value);
std::int64_t InsertTotal(Store& store);
void DeleteTotal(Store& store, std::int64_t rowid);

}  // namespace rpl
