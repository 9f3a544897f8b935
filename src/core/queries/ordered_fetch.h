// Large results handed over as they are read, a chunk of rows at a time in their order, so that
// a command writing them holds a few chunks and never the whole result. First only the order
// (each row's sort key and linha, about 12 bytes a row) is read and sorted; then the rows are
// fetched by linha, chunk after chunk in that order, on several connections at once, the next
// chunk read while the one before is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>

namespace rpl {

class ResultSet;
class Store;
struct SearchStatement;
struct TimeView;

// Takes the next rows of a result in its order (the statement's columns); valid during the call.
using RowChunks = std::function<void(const ResultSet& chunk)>;

struct ChunkedFetch {
    unsigned parts = 0;  // connections reading at once (0: twelve, eight narrowed, or fewer cores)
    std::size_t chunkRows = std::size_t{1} << 16;
    // The store's PRAGMA data_version read before the statement was made from what the store
    // held (the flights a search is narrowed to); -1: read at the start.
    std::int64_t since = -1;
    // A result written as text (RowTexts) read in one pass over the table instead
    // (WriteSortedInOnePass): each part reads and formats chunkRows rows at a time at most, and
    // holds about this much of their text before it writes it sorted to the temporary file as a
    // run (0: the core's choice, and only on a large table), in `folder` (empty: the system's
    // temporary folder).
    std::size_t runText = 0;
    std::filesystem::path folder = {};
};

// The rows of `s`, a statement sorted by its keys outside the engine (sortKey set, and
// `ordered` only with `orderedInTurn`: the order is then read from that index, an hour of its
// key at a time, instead of the table), in its order: handed to `chunks` one chunk after the other,
// at least one (an empty result: one empty chunk). Every connection reads in a read transaction of
// its own, opened between two looks at the store's PRAGMA data_version, so all read one state of
// the store. A statement narrowed to a list of flights (a route word's or a pair's, its first
// value) reads that list's shares at once instead of ranges of the table, and each chunk is its own
// list. False, with nothing handed, where that cannot be: another statement form, a store that is
// not a file, a transaction open on `store`, a connection that cannot read, or a commit by another
// connection meanwhile. Throws when a read fails once rows were handed.
bool FetchInChunks(const Store& store, const SearchStatement& s, const TimeView& view,
                   const RowChunks& chunks, ChunkedFetch how = {});

}  // namespace rpl
