// A search whose result holds only each row's linha, in the search's order, and reads the cells
// of the rows shown a page at a time: a million flights take a few megabytes. The result reads
// through a connection of its own that keeps the store as it was when the search ran, so its
// rows stay the search's while other writers change the store.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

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
    // How many connections read the keys of a search at once (see KeysInParts; 1: one).
    unsigned parts = 0;
};

// A result's statement, made on the reader with its projection.
using StatementOf = std::function<SearchStatement(const Store& reader, const Projection&)>;
// The keys of a statement that reads no index in its order, in `parts` shares at once, each on a
// connection of its own in a read transaction of its own and sorted there: one ordered by its
// local time alone (SearchStatement::sortKey, and `parted`) in ranges of linha, a route search
// the route words narrow (by number without regard to case) in shares of its candidates; 0 parts:
// eight, or the cores, on a table of 100,000 flights or more, or 20,000 candidates. Merged
// (Store::RowKeys::Merged) they are the linhas of its rows in its order. Nothing where it is not
// read so, or a part failed. The parts read the store as it is when each begins: the caller
// checks that nobody wrote.
std::optional<std::vector<Store::RowKeys>> KeysInParts(const Store& store, const SearchStatement& s,
                                                       const TimeView& view, unsigned parts,
                                                       const CancelFlag* cancel = nullptr);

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
