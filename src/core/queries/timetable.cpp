#include "core/queries/timetable.h"

#include <array>

#include <fmt/format.h>

#include "core/queries/projection.h"
#include "core/store/derived.h"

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

void FillHora(Store& store, std::string_view code) {
    // One statement: the departure rule is tested first, so a flight that leaves and returns
    // to the code keeps its departure time.
    store.Execute(fmt::format("UPDATE cs SET hora = CASE WHEN cs.dep = ?1 THEN cs.eobt ELSE {} END "
                              "WHERE cs.dep = ?1 OR cs.dest = ?1",
                              ArrivalValueSql()),
                  {std::string(code)});
}

namespace {

// One way into the timetable's rows: the flights that depart from the aerodrome, or those that
// arrive there without departing from it. `hora` is their time there, as FillHora writes it.
struct Side {
    std::string condition;
    int codes;  // how many times the condition binds the code
    std::string hora;
    std::string key;    // the UTC time there as the side's index holds it
    const char* index;  // nullptr: no index gives the order
};

// The timetable's columns from one side; `keys` are more columns after them, `range` one more
// condition.
std::string TimetableSql(const Store& store, const TimetableInput& input,
                         const Projection& projection, const Side& side, std::string_view keys,
                         std::string_view range, Params& params) {
    const std::string like = std::string(" LIKE ?") + kLikeEscape;
    std::string condition = side.condition;
    params.assign(static_cast<std::size_t>(side.codes), input.code);
    if (input.day != TimetableDay::All && projection.view().mode == TimeMode::Fuso) {
        condition += " AND cs.dias" + like;
        params.emplace_back(ContainsPattern(std::to_string(static_cast<int>(input.day) + 1)));
    } else if (input.day != TimetableDay::All) {
        condition +=
            " AND " + projection.WeekdayAt(side.hora, input.code, static_cast<int>(input.day) + 1);
    } else {
        if (!input.type.empty()) {
            condition += " AND cs.tipo" + like;
            params.emplace_back(ContainsPattern(input.type));
        }
        if (!input.airline.empty()) {
            condition += " AND cs.voo" + like;
            params.emplace_back(ContainsPattern(input.airline));
        }
    }
    if (projection.view().date) condition += " AND " + projection.OperatesAt(side.hora, input.code);
    if (!range.empty()) condition += fmt::format(" AND {}", range);
    return fmt::format(
        "SELECT {} AS Horario, cs.dep AS dep, cs.dest AS dest, cs.voo AS voo, cs.tipo AS tipo, "
        "cs.rota AS rota, cs.vel AS vel, cs.fl AS fl, cs.obs AS obs, cs.dias AS dias, "
        "cs.desde AS desde, cs.ate AS ate, {} AS eobt, {} AS eet{}{} FROM cs{} WHERE {}",
        projection.AtAerodrome(side.hora, input.code), projection.Departure(),
        DurationSql("cs.eet"), input.whole ? WholeColumnsSql(store) : std::string(), keys,
        side.index ? fmt::format(" INDEXED BY {}", side.index) : std::string(), condition);
}

}  // namespace

ResultSet RunTimetable(const Store& store, const TimetableInput& input, const TimeView& view) {
    ResultSet rs;
    StreamTimetable(store, input, view, rs, {});
    return rs;
}

void StreamTimetable(const Store& store, const TimetableInput& input, const TimeView& view,
                     ResultSet& into, const std::function<void()>& batch) {
    const Projection projection(store, view);
    // The time at the aerodrome is worked out here as FillHora writes it, so the rows do not
    // wait for FillHora.
    const Side departures{"cs.dep = ?", 1, "cs.eobt", DepartureKeySql(), "cs_dep_partida"};
    const Side arrivals{"cs.dest = ? AND NOT coalesce(cs.dep = ?, 0)", 2, ArrivalValueSql(),
                        ArrivalKeySql(), "cs_dest_chegada"};
    const bool indexed = HasIndex(store, departures.index) && HasIndex(store, arrivals.index);
    const auto dep = indexed ? projection.LocalOrderRanges(departures.key) : std::nullopt;
    const auto arr = indexed ? projection.LocalOrderRanges(arrivals.key) : std::nullopt;
    if (dep && arr) {
        // Each side read range after range in the order of its index, the two merged: the
        // rows by local time at once, without a sort. linha after the time: flights of the
        // same minute keep the order in which they were stored.
        std::vector<Store::Part> parts;
        for (std::size_t r = 0; r < dep->size(); ++r) {
            for (const auto& [side, ranges] : {std::pair{&departures, &*dep}, {&arrivals, &*arr}}) {
                Store::Part part;
                part.sql =
                    TimetableSql(store, input, projection, *side,
                                 fmt::format(", {} AS parte, {} AS chave, cs.linha", r, side->key),
                                 (*ranges)[r], part.params) +
                    fmt::format(" ORDER BY {}cs.linha", r == 0 ? "" : side->key + ", ");
                parts.push_back(std::move(part));
            }
        }
        store.QueryMerged(parts, 3, into, batch);
        return;
    }
    // One statement sorted by the engine: the time at the aerodrome of each flight by which
    // side it comes from.
    const Side both{
        "(cs.dep = ?1 OR cs.dest = ?1)",
        1,
        fmt::format("CASE WHEN cs.dep = ?1 THEN cs.eobt ELSE {} END", ArrivalValueSql()),
        {},
        nullptr};
    Store::Part part;
    part.sql = TimetableSql(store, input, projection, both, {}, {}, part.params) +
               " ORDER BY Horario, cs.linha";
    store.QueryInto(part.sql, part.params, into, batch);
}

std::span<const GridColumn> TimetableLayout(bool whole) {
    return whole ? std::span<const GridColumn>(kWholeTimetableLayout) : kTimetableLayout;
}

}  // namespace rpl
