#include "core/queries/timetable.h"

#include <array>

#include <fmt/format.h>

#include "core/queries/projection.h"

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

ResultSet RunTimetable(const Store& store, const TimetableInput& input, const TimeView& view) {
    const Projection projection(store, view);
    const std::string like = std::string(" LIKE ?") + kLikeEscape;
    // The two equalities let the engine read the dep and dest indexes instead of the table.
    std::string condition = "(cs.dep = ? OR cs.dest = ?)";
    Params params = {input.code, input.code};
    if (input.day != TimetableDay::All && view.mode == TimeMode::Fuso) {
        condition += " AND cs.dias" + like;
        params.emplace_back(ContainsPattern(std::to_string(static_cast<int>(input.day) + 1)));
    } else if (input.day != TimetableDay::All) {
        condition +=
            " AND " + projection.WeekdayAt("cs.hora", input.code, static_cast<int>(input.day) + 1);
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
    if (view.date) condition += " AND " + projection.OperatesAt("cs.hora", input.code);
    // linha after Horario: flights of the same minute keep the order in which they were stored.
    const std::string sql = fmt::format(
        "SELECT {} AS Horario, cs.dep AS dep, cs.dest AS dest, cs.voo AS voo, cs.tipo AS tipo, "
        "cs.rota AS rota, cs.vel AS vel, cs.fl AS fl, cs.obs AS obs, cs.dias AS dias, "
        "cs.desde AS desde, cs.ate AS ate, {} AS eobt, {} AS eet{} "
        "FROM cs WHERE {} ORDER BY Horario, cs.linha",
        projection.AtAerodrome("cs.hora", input.code), projection.Departure(),
        DurationSql("cs.eet"), input.whole ? WholeColumnsSql(store) : std::string(), condition);
    return store.Query(sql, params);
}

std::span<const GridColumn> TimetableLayout(bool whole) {
    return whole ? std::span<const GridColumn>(kWholeTimetableLayout) : kTimetableLayout;
}

}  // namespace rpl
