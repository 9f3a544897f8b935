#include "core/queries/timetable.h"

#include <array>
#include <optional>

#include <fmt/format.h>

#include "core/queries/ordered_fetch.h"
#include "core/queries/projection.h"
#include "core/queries/sorted_pass.h"
#include "core/store/derived.h"
#include "core/store/like_pattern.h"

namespace rpl {
namespace {

constexpr std::array<const char*, 8> kDayItems = {"SEG", "TER", "QUA", "QUI",
                                                  "SEX", "SAB", "DOM", "ALL"};

constexpr std::array<GridColumn, 16> kWholeTimetableLayout = {{{"Horario", 45},
                                                               {"voo", 65},
                                                               {"dep", 40},
                                                               {"dest", 40},
                                                               {"tipo", 45},
                                                               {"rota", 265},
                                                               {"vel", 40},
                                                               {"fl", 30},
                                                               {"eobt", 45},
                                                               {"eet", 45},
                                                               {"dias", 47},
                                                               {"obs", 265},
                                                               {"desde", 43},
                                                               {"ate", 43},
                                                               {"rota_completa", 400},
                                                               {"obs_completa", 400}}};
// The usual columns are the first fourteen of the whole layout.
constexpr std::span<const GridColumn> kTimetableLayout(kWholeTimetableLayout.data(), 14);

}  // namespace

std::span<const char* const> TimetableDayItems() { return kDayItems; }

std::optional<TimetableDay> TimetableDayFromText(std::string_view text) {
    for (std::size_t i = 0; i < kDayItems.size(); ++i)
        if (text == kDayItems[i]) return static_cast<TimetableDay>(i);
    return std::nullopt;
}

std::optional<Refusal> CheckTimetable(const TimetableInput& input) {
    if (input.code.empty()) return Refusal{kNoAerodromeText, InputField::First};
    return std::nullopt;
}

std::optional<Refusal> CheckTimetableAerodrome(const Store& store, std::string_view code) {
    // Only destinations count, and only whole codes: "SB" names no aerodrome.
    const bool known = store.QueryInt("SELECT EXISTS (SELECT 1 FROM cs WHERE cs.dest = ?)",
                                      {std::string(code)}) != 0;
    if (!known) return Refusal{kUnknownAerodromeText, InputField::First};
    return std::nullopt;
}

namespace {

// Whether the aerodrome has many flights, told by a count that stops there.
bool ManyFlights(const Store& store, std::string_view code) {
    constexpr std::int64_t kManyFlights = 10000;
    return store.QueryInt(
               "SELECT count(*) FROM (SELECT 1 FROM cs WHERE cs.dep = ?1 OR cs.dest = "
               "?1 LIMIT ?2)",
               {std::string(code), kManyFlights}) >= kManyFlights;
}

}  // namespace

void FillHora(Store& store, std::string_view code) {
    const Params params = {std::string(code)};
    // A timetable of the same aerodrome again, on the same flights, finds every hora written:
    // it reads and takes no write lock.
    const bool kept =
        store.QueryInt("SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE name = 'hora_escrita')") !=
        0;
    if (kept && store.QueryInt("SELECT EXISTS (SELECT 1 FROM hora_escrita WHERE localidade = ?1)",
                               params) != 0)
        return;
    // Through the map every page of a busy aerodrome's flights would stay in memory (about the
    // whole table for the busiest, 280 MB at 1M flights) for a tenth less time; a few flights
    // are written sooner mapped (the map's change costs about a millisecond).
    std::optional<Store::Unmapped> unmapped;
    if (ManyFlights(store, code)) unmapped.emplace(store);
    Store::Transaction transaction(store);
    // A store made before the list gets it (and whatever else it lacks) with this write.
    if (!kept) UpgradeSchema(store);
    // One statement: the departure rule is tested first, so a flight that leaves and returns
    // to the code keeps its departure time. Only the rows whose hora differs are written, so a
    // timetable after another one that shared a few flights writes those few.
    const std::string hora =
        fmt::format("CASE WHEN cs.dep = ?1 THEN cs.eobt ELSE {} END", ArrivalValueSql());
    store.Execute(fmt::format("UPDATE cs SET hora = {0} WHERE (cs.dep = ?1 OR cs.dest = ?1) AND "
                              "cs.hora IS NOT {0}",
                              hora),
                  params);
    store.Execute("INSERT OR IGNORE INTO hora_escrita (localidade) VALUES (?1)", params);
    transaction.Commit();
}

namespace {

// One way into the timetable's rows: the flights that depart from the aerodrome, or those that
// arrive there without departing from it (?1 is the code). `hora` is their time there, as
// FillHora writes it.
struct Side {
    const char* condition;
    std::string hora;
    std::string key;  // the UTC time there as the side's index holds it
    const char* index;
};

// The filters of the input on rows whose time at the aerodrome is `hora`, their values numbered
// from ?2 into `params`.
std::string Filters(const TimetableInput& input, const Projection& projection,
                    std::string_view hora, Params& params) {
    const auto like = [&](std::string_view column, std::string text) {
        params.emplace_back(std::move(text));
        return fmt::format(" AND {} LIKE ?{}{}", column, params.size(), kLikeEscape);
    };
    std::string condition;
    if (input.day != TimetableDay::All && projection.view().mode == TimeMode::Fuso) {
        condition +=
            like("cs.dias", ContainsPattern(std::to_string(static_cast<int>(input.day) + 1)));
    } else if (input.day != TimetableDay::All) {
        condition += " AND " + projection.WeekdayAt(hora, "?1", static_cast<int>(input.day) + 1);
    } else {
        if (!input.type.empty()) condition += like("cs.tipo", ContainsPattern(input.type));
        if (!input.airline.empty()) condition += like("cs.voo", ContainsPattern(input.airline));
    }
    if (projection.view().date) condition += " AND " + projection.OperatesAt(hora, "?1");
    return condition;
}

}  // namespace

SearchStatement TimetableSql(const Store& store, const TimetableInput& input,
                             const Projection& projection) {
    // The time at the aerodrome is worked out here as FillHora writes it, so the rows do not
    // wait for FillHora.
    const std::string hora =
        fmt::format("CASE WHEN cs.dep = ?1 THEN cs.eobt ELSE {} END", ArrivalValueSql());
    SearchStatement s;
    const std::string horario = projection.AtAerodrome(hora, "?1");
    s.columns = {{"Horario", horario},
                 {"dep", "cs.dep"},
                 {"dest", "cs.dest"},
                 {"voo", "cs.voo"},
                 {"tipo", "cs.tipo"},
                 {"rota", "cs.rota"},
                 {"vel", "cs.vel"},
                 {"fl", "cs.fl"},
                 {"obs", "cs.obs"},
                 {"dias", "cs.dias"},
                 {"desde", "cs.desde"},
                 {"ate", "cs.ate"},
                 {"eobt", projection.Departure()},
                 {"eet", DurationSql("cs.eet")}};
    if (input.whole)
        for (SqlColumn& c : WholeColumns(store)) s.columns.push_back(std::move(c));
    s.from = "cs";
    s.params = {input.code};
    // The two equalities let the engine read the dep and dest indexes instead of the table.
    s.condition = "(cs.dep = ?1 OR cs.dest = ?1)" + Filters(input, projection, hora, s.params);
    // linha after Horario: flights of the same minute keep the order in which they were stored.
    s.order = horario + ", cs.linha";
    s.sortKey = horario;
    s.parted = ManyFlights(store, input.code);

    const Side departures{"cs.dep = ?1", "cs.eobt", DepartureKeySql(), kDepartureOrderIndex};
    // dep is in the index: the arrivals' keys come without reading the table.
    const Side arrivals{"cs.dest = ?1 AND NOT coalesce(cs.dep = ?1, 0)", ArrivalValueSql(),
                        ArrivalKeySql(), kArrivalOrderIndex};
    if (!HasTimeOrderIndex(store, departures.index) || !HasTimeOrderIndex(store, arrivals.index))
        return s;
    const auto depRanges = projection.LocalOrderRanges(departures.key);
    const auto arrRanges = projection.LocalOrderRanges(arrivals.key);
    if (!depRanges || !arrRanges) return s;
    // Each side read range after range in the order of its index, the two merged: the rows by
    // local time at once, without a sort.
    s.ordered = [=, &projection](std::string_view select) {
        std::vector<Store::Part> parts;
        for (std::size_t r = 0; r < depRanges->size(); ++r) {
            for (const auto& [side, ranges] :
                 {std::pair{&departures, &*depRanges}, {&arrivals, &*arrRanges}}) {
                Params params = {input.code};
                const std::string filters = Filters(input, projection, side->hora, params);
                parts.push_back({OrderedPartSql(select, r, side->key, side->index,
                                                fmt::format("{} AND {}{}", side->condition,
                                                            (*ranges)[r], filters)),
                                 std::move(params), r});
            }
        }
        return parts;
    };
    return s;
}

ResultSet RunTimetable(const Store& store, const TimetableInput& input, const TimeView& view) {
    ResultSet rs;
    StreamTimetable(store, input, view, rs, {});
    return rs;
}

void StreamTimetable(const Store& store, const TimetableInput& input, const TimeView& view,
                     ResultSet& into, const std::function<void()>& batch) {
    const Projection projection(store, view);
    QueryStatement(store, TimetableSql(store, input, projection), view, into, batch);
}

void TimetableInChunks(const Store& store, const TimetableInput& input, const TimeView& view,
                       const RowChunks& chunks, ChunkedFetch how, const RowTexts* texts) {
    const Projection projection(store, view);
    const SearchStatement s = TimetableSql(store, input, projection);
    if (s.parted && texts && WriteSortedInOnePass(store, s, view, *texts, how)) return;
    if (s.parted && FetchInChunks(store, s, view, chunks, how)) return;
    ResultSet rows;
    QueryStatement(store, s, view, rows, {});
    chunks(rows);
}

std::span<const GridColumn> TimetableLayout(bool whole) {
    return whole ? std::span<const GridColumn>(kWholeTimetableLayout) : kTimetableLayout;
}

}  // namespace rpl
