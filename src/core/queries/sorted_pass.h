// A large result written as text in its order without being held: the table read once, in
// ranges of linha at once on connections of their own, each part making its rows' text on its
// own thread and writing it sorted by the rows' keys, a run at a time, to a temporary file
// (SortedRuns); the runs are then merged into the output. A row is read where it lies in the
// table instead of looked up by linha in the result's order (FetchInChunks).
#pragma once

#include "core/queries/ordered_fetch.h"
#include "core/queries/searches.h"

namespace rpl {

// The rows of `s`, a statement sorted by its keys outside the engine (sortKey), made into text
// by `texts` and written through it in the statement's order; `how`: the parts, the runs'
// size and their folder. False, with nothing written, where that cannot be or is not worth it:
// a narrowed statement, a small table (unless `how` sets the runs' size), a store that is not a
// file or is read inside a transaction, a temporary file that cannot be made or written, a part
// that cannot read, or a commit by another connection meanwhile. Throws when the runs cannot be
// read back once rows were written.
bool WriteSortedInOnePass(const Store& store, const SearchStatement& s, const TimeView& view,
                          const RowTexts& texts, const ChunkedFetch& how);

}  // namespace rpl
