// A search whose result holds only each row's linha, in the search's order, and reads the cells
// of the rows shown a page at a time: a million flights take a few megabytes. The result reads
// through a connection of its own that keeps the store as it was when the search ran, so its
// rows stay the search's while other writers change the store.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/queries/searches.h"
#include "core/queries/timetable.h"
#include "core/store/result_set.h"
#include "core/store/store.h"

namespace rpl {

struct PagedRun {
    std::function<void()> batch;  // between rows, as Store::QueryInto calls it
    // Asked between rows: true stops reading them (the rows read so far stay).
    std::function<bool()> stop;
    // Once raised, the reading of the keys stops with Cancelled, also inside a long statement.
    const CancelFlag* cancel = nullptr;
};

// A result's statement, made on the reader with its projection.
using StatementOf = std::function<SearchStatement(const Store& reader, const Projection&)>;
// Runs a statement into `into` as a paged result; `whole` fills it with the rows held whole
// instead where the store cannot be held as it is; `expected` gives the count before the rows
// where it is known (may be empty).
void PageStatement(const Store& store, const TimeView& view, const StatementOf& statement,
                   const std::function<void()>& whole,
                   const std::function<std::optional<std::int64_t>(const Store&)>& expected,
                   ResultSet& into, const PagedRun& run);

// Runs the search into `into` as a paged result. For every flight without a date the result's
// count is known before its rows (ResultSet::expectedRows). A store that cannot be held as it
// is beside its writers (one without a write-ahead log) gets the rows held whole instead, as
// StreamSearch gives them.
void PageSearch(const Store& store, const SearchInput& input, const TimeView& view, ResultSet& into,
                const PagedRun& run);
// The same for the timetable (StreamTimetable's rows; no count before them).
void PageTimetable(const Store& store, const TimetableInput& input, const TimeView& view,
                   ResultSet& into, const PagedRun& run);

}  // namespace rpl
