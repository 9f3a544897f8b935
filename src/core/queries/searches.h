// The four flight searches (by number, by origin and destination, by type, by route): one
// procedure whose variants differ only in refusal, condition and order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/queries/ordered_fetch.h"
#include "core/queries/projection.h"
#include "core/store/result_set.h"
#include "core/store/route_terms.h"
#include "core/store/store.h"

namespace rpl {

enum class SearchKind { Number, OriginDestination, Type, Route };

// RadioGroup2 of the number search: item 0 "Horario", item 1 "Voo".
enum class NumberOrder { LocalDeparture = 0, FlightNumber = 1 };

struct SearchInput {
    SearchKind kind = SearchKind::Number;
    std::string text;   // Edit1, Edit2, Edit6 or Edit7
    std::string text2;  // Edit3 (destination), only for OriginDestination
    NumberOrder order = NumberOrder::LocalDeparture;
    // The whole route and remarks: the route search matches the whole route, and the result
    // ends with rota_completa and obs_completa.
    bool whole = false;
};

// Which edit of the page gets the focus after a refusal.
enum class InputField { First, Second };

struct Refusal {
    std::string message;  // the two halves joined by "\n"
    InputField focus = InputField::First;
};

// A result column shown by the grid, with its width in pixels.
struct GridColumn {
    const char* field;
    int width;
    const char* title = nullptr;  // the window's title; nothing: the field's name
};

// The refusal of empty input, or nothing when the search may run.
std::optional<Refusal> CheckSearch(const SearchInput& input);

// Runs the search; every time in the result is local ("hh:mm": Fuso hours behind UTC, or in
// aerodromo mode each aerodrome's time), and with a date only the flights operating on it.
ResultSet RunSearch(const Store& store, const SearchInput& input, const TimeView& view);
// The same rows into `into` as the engine yields them, `batch` called between (Store::QueryInto).
void StreamSearch(const Store& store, const SearchInput& input, const TimeView& view,
                  ResultSet& into, const std::function<void()>& batch);
// The same rows handed to `chunks` a chunk at a time in their order: a search of a large share
// of the flights, or one the route words or a pair's indexes narrow to more than two chunks'
// worth of flights, as they are read (FetchInChunks, as `how` says), any other whole in one
// chunk.
// Rows made into text on the threads that read them, then written in the search's order: the
// rows of a search narrowed to a few chunks' worth of flights wait for no sort before their text.
struct RowTexts {
    // Appends the text of each row to `text` in turn, the end of each row's text to `ends`;
    // called on several threads at once, each with rows of its own.
    std::function<void(const ResultSet& rows, std::string& text, std::vector<std::size_t>& ends)>
        format;
    // Takes the texts of the next `rows` rows in the search's order.
    std::function<void(std::string_view text, std::size_t rows)> write;
    // Called once before the parts begin, which then hold their text until all are read (may
    // be empty).
    std::function<void()> holding;
};
// With `texts`, a search narrowed to more than a few thousand flights whose text is not too
// large to hold is formatted by `texts` and written through it instead of handed to `chunks`.
void SearchInChunks(const Store& store, const SearchInput& input, const TimeView& view,
                    const RowChunks& chunks, ChunkedFetch how = {},
                    const RowTexts* texts = nullptr);

// A result column and the expression that gives it.
struct SqlColumn {
    std::string name, expression;
    // What a sort by this column compares, where its text would not sort in the column's sense
    // (a number, a date written day first); empty: the text.
    std::string sortKey = {};
};
// The rows of a route or pair search fetched by `parts` connections of their own at once, each
// a share of the flights the route words or the pair's indexes name, in linha order, then put
// in the search's order by their keys (`batch` called at the end). False, with `into` left as
// it was, where that cannot give the one statement's rows: nothing narrows this search, it
// has fewer flights than parts, or the store changed meanwhile.
bool FetchNarrowedInParts(const Store& store, const SearchInput& input, const TimeView& view,
                          unsigned parts, ResultSet& into, const std::function<void()>& batch);
// The same rows made into text by `texts` on the parts' threads and written through it in the
// search's order; false, with nothing written, where FetchNarrowedInParts is false or the rows'
// text is more than `mostText` bytes. The merged order is gathered `gatheredRows` rows at a time
// on several threads while the pieces before are written.
inline constexpr std::size_t kGatheredRows = 4096;
bool WriteNarrowedInParts(const Store& store, const SearchInput& input, const TimeView& view,
                          unsigned parts, const RowTexts& texts, std::size_t mostText,
                          std::size_t gatheredRows = kGatheredRows);
// Whether connections of their own see what this one sees: a store in a file, read outside a
// transaction.
bool OthersSeeTheSame(const Store& store);
// Runs `read` for each of `parts` parts at once, each on a connection of its own with `view`'s
// time functions (the statements call them there), each statement in a read transaction of its
// own; false when one of them failed.
bool ReadInParts(const Store& store, const TimeView& view, std::size_t parts,
                 const std::function<void(const Store& reader, std::size_t part)>& read);
// The linha after which part p of `parts` ranges of a table whose last linha is `last` begins:
// the first from the lowest linha there can be (a row may be stored at 0 or below by hand).
std::int64_t PartBound(std::int64_t last, std::size_t p, std::size_t parts);
// The flight number as the route and pair searches' NOCASE order compares it, in byte order:
// ASCII letters folded as the engine's lower() folds them (no other), any other value as it is.
inline constexpr std::string_view kFoldedNumberSql =
    "CASE WHEN typeof(cs.voo) = 'text' THEN lower(cs.voo) ELSE cs.voo END";
// The linhas of the flights of an origin-destination pair of whole codes, as a JSON array in
// ascending order: the origin's entries in the dep index and the destination's in the dest
// index, intersected, without reading the table, so that only the pair's rows are read.
// `parts` connections read ranges of linha at once (0: the core's choice, on a large table).
// Nothing for a code with a wildcard or a store without the two indexes.
std::optional<std::string> PairCandidates(const Store& store, const SearchInput& input,
                                          const TimeView& view, unsigned parts = 0);

// The stored columns of cs plus the projected eobt, eet and chegada, for `FROM cs` statements.
std::vector<SqlColumn> FlightColumns(const Projection& projection);
std::string FlightColumnsSql(const Projection& projection);
// rota_completa and obs_completa (see WholeColumnsSql).
std::vector<SqlColumn> WholeColumns(const Store& store);
// "expression AS name, ..."
std::string SelectList(std::span<const SqlColumn> columns);

// A search's statement in its parts, so that it can also be run for its rows' linha alone, or
// in another order.
struct SearchStatement {
    std::vector<SqlColumn> columns;
    std::string from;       // "cs", with or without its indexes
    std::string condition;  // the date's included
    std::string order;      // ends with cs.linha: every row has its one place
    // Set when the order is this one expression, compared in byte order (no collation), then
    // cs.linha: the rows are then sorted by their keys outside the engine (Store::QuerySorted).
    std::string sortKey;
    // Set when the statement reads a large share of the flights: sorted outside the engine, a
    // large table is then read in parts at once.
    bool parted = false;
    Params params;
    // Set when indexes give the statement's order without a sort: the statements, with
    // `select` as their columns, whose rows, each in its own order, merged by three more
    // columns (a rank, a key, linha) are the statement's rows in its order (Store::QueryMerged).
    std::function<std::vector<Store::Part>(std::string_view select)> ordered;
    // Set with `ordered` when its statements' rows follow one another, none merged with
    // another's: each reads a range of the key (the first: the rows without a key) in `index`,
    // with the condition.
    struct InTurn {
        std::string key, index;
        std::vector<std::string> ranges;
    };
    std::optional<InTurn> orderedInTurn;
    // What takes the candidate rows before the pattern decides: the numbers the trigram index
    // names, or the flights the route words name (`candidates` of them, the first parameter).
    // or the flights both ends' indexes name for a pair (Pair, `candidates` of them).
    enum class Narrowed { No, Numbers, RouteWords, Pair };
    Narrowed narrowed = Narrowed::No;
    std::size_t candidates = 0;
    // Those flights as the JSON list of the first parameter names them (may be unset).
    std::shared_ptr<const std::vector<std::int64_t>> linhas;

    std::string Sql() const;
    // The rows with `select` as their columns in the statement's order: the one statement, or
    // the ordered ones.
    std::vector<Store::Part> Parts(std::string_view select) const;
};
// The flights a statement narrowed by the route words or a pair's indexes takes (its first
// value), in ascending order: the statement's own list where it holds one, never copied (10M
// flights, rota UR48: 5 MB); nullptr for another statement.
std::shared_ptr<const std::vector<std::int64_t>> NarrowedLinhas(const SearchStatement& s);
// A narrowed statement's values with `some` of its flights for its whole list, which is not
// copied (10M flights, rota UR48: 4.5 MB for each piece read).
Params WithLinhas(const SearchStatement& s, std::span<const std::int64_t> some);
// The three key columns of an ordered part.
inline constexpr int kOrderedKeys = 3;
// An ordered part: `select` with the rank, the key and linha after it, from the index, by the
// key and linha (rank 0: the range of the rows without a key, by linha alone).
std::string OrderedPartSql(std::string_view select, std::size_t rank, std::string_view key,
                           std::string_view index, std::string_view condition);
// A statement ordered by the local departure and then linha, with its condition and parameters
// set: read in the order of the departure index range after range, where the store has that
// index and the view one offset, its first rows come at once instead of after a sort of them all.
// `spans`: the local times of day the condition keeps (see Projection::LocalOrderSpans), none
// given: all.
void ReadInLocalDepartureOrder(const Store& store, const Projection& projection, SearchStatement& s,
                               std::span<const std::pair<int, int>> spans = {});
// Runs the statement's parts into `into` as they come (Store::QueryInto, Store::QueryMerged); one
// sorted outside the engine (sortKey) is read whole first, on a large table in parts at once
// on connections of their own with `view`'s time functions.
// `parts`: how many connections read such a statement at once (0: eight, or the cores).
void QueryStatement(const Store& store, const SearchStatement& s, const TimeView& view,
                    ResultSet& into, const std::function<void()>& batch, unsigned parts = 0);
// The statement of a search; the projection must outlive its runs.
SearchStatement SearchSql(const Store& store, const SearchInput& input,
                          const Projection& projection);
// The route search with an empty text: every flight.
bool IsAllFlights(const SearchInput& input);
// " AND " and the date condition of the view, or nothing without a date.
std::string DateCondition(const Projection& projection);

// ", <whole route> AS rota_completa, <whole remarks> AS obs_completa" for `FROM cs` statements,
// also on a store made before the two columns (see WholeTextSql).
std::string WholeColumnsSql(const Store& store);

// The whole route and remarks of the flight stored at `linha` (see WholeTextSql); nothing when
// no flight is stored there.
struct WholeTexts {
    std::string rota, obs;
};
std::optional<WholeTexts> WholeTextsOf(const Store& store, std::int64_t linha);
// The same, only when the whole route or remarks are longer than the cut texts `rota` and `obs`
// (trimmed) that a result shows of that flight.
std::optional<WholeTexts> WholeTextsBeyondCut(const Store& store, std::int64_t linha,
                                              std::string_view rota, std::string_view obs);

// The fourteen columns of the search results (and of the random draw); with `whole`, the two
// whole texts after them.
std::span<const GridColumn> FlightLayout(bool whole = false);

// The third status panel after a search: the count, or the no-result text.
std::string FoundText(std::size_t rows);
inline constexpr const char* kNoResultsText = "Não foram encontrados resultados";

}  // namespace rpl
