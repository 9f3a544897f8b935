// What the store derives from the flights in cs — the kept flight count and the trigram index of
// flight numbers — and bringing a store of an older schema up to date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rpl {

class Store;
class RouteTermsBuilder;

// The trigram index of the distinct flight numbers (the table voos), an FTS5 table holding only
// which numbers have which piece.
inline constexpr const char* kVooTrigrams = "voos_trigramas";

// Creates, inside the caller's write transaction, every table, index and trigger of the schema
// the store lacks (their definitions come from the schema itself), and fills what a new one
// derives from the flights already stored (unless the caller refills it anyway: `fill` false).
// A store of the current schema is left as it is.
void UpgradeSchema(Store& store, bool fill = true);

// The names of the schema's own triggers: a writer that drops them for speed leaves the store's
// other triggers in force.
std::vector<std::string> SchemaTriggerNames();

// Refills the count, the distinct numbers and their trigram index and the route words from cs,
// for a writer that changed cs with the triggers dropped (the bulk import, which also leaves them
// dropped here). `words`: the route words already made from every flight of cs, written as
// they are.
void RebuildDerived(Store& store, RouteTermsBuilder* words = nullptr);

// Whether the store has triggers other than the schema's own (the user's).
bool HasOtherTriggers(const Store& store);

// The kept count, or nothing when the store has none that can be read (an older store, or a
// count table edited into another shape).
std::optional<std::int64_t> KeptFlightCount(const Store& store);

// Whether the store has the index of that name (an older store may lack one).
bool HasIndex(const Store& store, std::string_view name);

// The indexes of the flights' UTC times, with which the type search, the planning page and the
// timetable read their rows in local order instead of sorting them (first rows at once): the
// departure time with the type, dep with the departure time, dest with the arrival time and dep.
// The first is the schema's (about a tenth more import): a store made has it, an older one gets
// it at its next bulk import and is sorted until then (UpgradeSchema leaves it to the import,
// since it takes a second at 1M). The other two are left out (about two fifths more import);
// a store given them keeps them, since the bulk import makes again every index the store has.
inline constexpr const char* kTypeOrderIndex = "cs_partida_tipo";
inline constexpr const char* kDepartureOrderIndex = "cs_dep_partida";
inline constexpr const char* kArrivalOrderIndex = "cs_dest_chegada";
// Whether the store has that one of them, as defined here (an index of the name defined
// otherwise may not give the order, and is not used).
bool HasTimeOrderIndex(const Store& store, std::string_view name);
// The definition of that one of them.
const std::string& TimeOrderIndexSql(std::string_view name);
// The UTC time of day, "HH:MM", of a flight's departure and of its arrival over the columns after
// `prefix` ("cs." or none), as the time order indexes hold them.
std::string DepartureKeyOf(std::string_view prefix);
std::string ArrivalKeyOf(std::string_view prefix);
// Inside the caller's write transaction: makes those of dep and dest the store lacks (an index
// of one of the names defined otherwise is made again), or drops them; the type's is kept.
void AddTimeOrderIndexes(Store& store);
void DropTimeOrderIndexes(Store& store);

// Whether the store has the trigram index (an older store has not).
bool HasVooTrigrams(const Store& store);

// The MATCH operand that finds every row whose text may match the pattern text (the user's text,
// "%" its only wildcard): all three-character pieces of its parts between "%", each a quoted
// term, joined by AND. The rows found are a superset; the pattern itself decides. Nothing when no
// part has three characters: such a search scans.
std::optional<std::string> TrigramQuery(std::string_view text);

}  // namespace rpl
