#include "core/queries/plan_search.h"

#include <array>

#include <fmt/format.h>

#include "core/aerodromes/local_time.h"
#include "core/planning/flight_fields.h"
#include "core/queries/flight_conditions.h"
#include "core/store/columns.h"
#include "core/store/derived.h"
#include "core/text/edit_text.h"

namespace rpl {
namespace {

using namespace std::chrono;

constexpr std::array<GridColumn, 14> kLayout = {{{"voo", 65, "Voo"},
                                                 {"empresa", 55, "Empresa"},
                                                 {"tipo", 55, "Tipo"},
                                                 {"dep", 40, "De"},
                                                 {"partida_local", 75, "Partida local"},
                                                 {"partida_utc", 70, "Partida UTC"},
                                                 {"dest", 40, "Para"},
                                                 {"chegada_local", 85, "Chegada local"},
                                                 {"chegada_utc", 75, "Chegada UTC"},
                                                 {"eet", 55, "Duração"},
                                                 {"nm", 45, "NM"},
                                                 {"dias", 170, "Dias"},
                                                 {"validade", 150, "Validade"},
                                                 {"rota", 500, "Rota"}}};

// A DDMMYY date moved by `shift` days as YYYY-MM-DD, so that its text sorts by date; NULL when
// it cannot be read.
std::string DateKeySql(std::string_view column, std::string_view shift) {
    return fmt::format(
        "date('20' || substr({0}, 5, 2) || '-' || substr({0}, 3, 2) || '-' || substr({0}, 1, 2), "
        "{1} || ' days')",
        column, shift);
}

std::optional<int> TimeOfDay(std::string_view text) {
    const auto minutes = ParseHoursMinutes(text);
    if (!minutes || *minutes >= 24 * 60) return std::nullopt;
    return minutes;
}

}  // namespace

std::optional<std::vector<std::string>> AerodromeList(std::string_view text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string piece = Trimmed(text.substr(at, comma - at));
        // A longer code is never cut to another aerodrome's.
        if (EditLength(piece) > kIcaoMax) return std::nullopt;
        if (!piece.empty()) out.push_back(EditText(piece, kIcaoMax));
        at = comma + 1;
    }
    return out;
}

std::optional<DepartureWindow> ReadDepartureWindow(std::string_view text) {
    const std::string t = Trimmed(text);
    const auto dash = t.find('-');
    if (dash == std::string::npos) return std::nullopt;
    const auto from = TimeOfDay(Trimmed(std::string_view(t).substr(0, dash)));
    const auto to = TimeOfDay(Trimmed(std::string_view(t).substr(dash + 1)));
    if (!from || !to) return std::nullopt;
    return DepartureWindow{*from, *to};
}

std::variant<PlanInput, PlanRefusal> ReadPlanTexts(const PlanTexts& t) {
    PlanInput in;
    const auto from = AerodromeList(t.from), to = AerodromeList(t.to);
    constexpr const char* kCodes =
        "ERRO - Digite códigos ICAO de 4 letras, separados por vírgulas "
        "(ex. SBGR,SBSP)";
    if (!from) return PlanRefusal{kCodes, PlanField::From};
    if (!to) return PlanRefusal{kCodes, PlanField::To};
    in.from = *from;
    in.to = *to;
    in.airline = EditText(Trimmed(t.airline), kAirlineMax);
    in.type = EditText(Trimmed(t.type), kAircraftTypeMax);
    in.route = EditText(Trimmed(t.route), kRouteMax);
    if (!Trimmed(t.window).empty()) {
        in.window = ReadDepartureWindow(t.window);
        if (!in.window)
            return PlanRefusal{"ERRO - Partida entre: digite HH:MM-HH:MM (ex. 22:00-02:00)",
                               PlanField::Window};
    }
    if (!Trimmed(t.maxEet).empty()) {
        in.maxEetMinutes = ParseHoursMinutes(Trimmed(t.maxEet));
        if (!in.maxEetMinutes)
            return PlanRefusal{"ERRO - Duração até: digite HH:MM (ex. 02:30)", PlanField::MaxEet};
    }
    if (const std::string nm = Trimmed(t.maxNm); !nm.empty()) {
        const bool digits = nm.size() <= 6 && nm.find_first_not_of("0123456789") == nm.npos;
        if (!digits)
            return PlanRefusal{"ERRO - Distância até: digite as milhas náuticas (ex. 500)",
                               PlanField::MaxNm};
        in.maxNm = std::stoll(nm);
    }
    return in;
}

DepartureSpan SpanAfter(const AfterArrival& after, const TimeView& view) {
    const LocalClock clock = AerodromeClock(after.at, view.mode == TimeMode::Aerodromo, view.fuso);
    const sys_days arrivalDay = clock.DateOf(after.arrival);
    return {after.arrival + minutes(after.turnaroundMinutes),
            clock.Midnight(arrivalDay + days(2)) - seconds(1)};
}

std::string DepartsInSql(const DepartureSpan& span) {
    // Instants of ours, not user text: written into the statement, where a select list can show
    // the departure too.
    return fmt::format("rpl_apos(cs.eobt, cs.desde, cs.ate, cs.dias, {}, {})",
                       span.earliest.time_since_epoch().count(),
                       span.latest.time_since_epoch().count());
}

SearchStatement PlanSql(const Store& store, const PlanInput& in, const Projection& projection) {
    FlightConditions c;
    c.AerodromeIn("cs.dep", in.from);
    c.AerodromeIn("cs.dest", in.to);
    if (!in.airline.empty()) c.Airline(in.airline);
    if (!in.type.empty()) c.TypeContains(in.type);
    if (in.maxEetMinutes) c.EetAtMost(*in.maxEetMinutes);
    if (in.maxNm) c.DistanceAtMost(*in.maxNm);
    if (!in.route.empty()) c.RouteContains(store, in.route);
    const std::string departure = projection.Departure();
    if (in.window) {
        const Param from = MinutesText(in.window->from, true);
        const Param to = MinutesText(in.window->to, true);
        if (in.window->from <= in.window->to)
            c.Add(fmt::format("{} BETWEEN ? AND ?", departure), {from, to});
        else
            c.Add(fmt::format("({0} >= ? OR {0} <= ?)", departure), {from, to});
    }
    std::string after;
    if (in.after) {
        after = DepartsInSql(SpanAfter(*in.after, projection.view()));
        c.Add(after + " IS NOT NULL");
    }

    // The local day of departure less its UTC day, and of the arrival less the departure's.
    const std::string depShift =
        fmt::format("rpl_shift({}, cs.eobt)", projection.ShownOffsetSql("cs.dep"));
    const std::string arrShift = fmt::format("(rpl_shift({}, cs.eobt, cs.eet) - {})",
                                             projection.ShownOffsetSql("cs.dest"), depShift);
    const std::string arrival = projection.Arrival();

    SearchStatement s;
    s.columns = {
        {"linha", "cs.linha"},
        {"voo", "trim(cs.voo)"},
        {"empresa", "trim(substr(cs.voo, 1, 3))"},
        {"tipo", "trim(cs.tipo)"},
        {"dep", "trim(cs.dep)"},
        {"partida_local", departure},
        {"partida_utc", LocalTimeSql("cs.eobt", 0)},
        {"dest", "trim(cs.dest)"},
        {"chegada_local",
         fmt::format("{0} || CASE WHEN {1} > 0 THEN ' +' || {1} WHEN {1} < 0 THEN ' \u2212' || "
                     "-{1} ELSE '' END",
                     arrival, arrShift),
         fmt::format("CAST({} + 5 AS TEXT) || {}", arrShift, arrival)},
        {"chegada_utc", LocalArrivalSql(0)},
        {"eet", DurationSql("cs.eet")},
        {"nm", DistanceNmSql(), fmt::format("printf('%08d', {})", DistanceNmSql())},
        {"dias", fmt::format("rpl_dias_nomes(cs.dias, {})", depShift)},
        {"validade", fmt::format("rpl_validade(cs.desde, cs.ate, {})", depShift),
         fmt::format("coalesce({}, '') || coalesce({}, '~')", DateKeySql("cs.desde", depShift),
                     DateKeySql("cs.ate", depShift))},
        {"rota", WholeTextSql(store, "rota_completa", "rota")},
        {"desde", "cs.desde"},
        {"ate", "cs.ate"},
    };
    if (in.after) s.columns.push_back({"partida", after});
    s.from = "cs";
    s.condition = c.Sql() + (in.after ? std::string() : DateCondition(projection));
    s.order = departure + ", cs.linha";
    // The local departure is a time text (or NULL), without a collation.
    s.sortKey = departure;
    s.params = c.params();
    // Read in ranges of linha at once, also through the aerodromes' indexes (the busiest two
    // origins at 1M flights, 44,824 rows, in the window: first rows 0.05 s against 0.21 s); the
    // route word's candidates are not split so.
    s.parted = in.route.empty();
    // Without an aerodrome or a route word to narrow it, the search reads most flights.
    if (in.from.empty() && in.to.empty() && in.route.empty()) {
        // Only the window's times are read from the index (1M flights, a window at the end of
        // the day: the first rows after 0.01 s instead of 2.3 s).
        std::vector<std::pair<int, int>> spans;
        if (in.window && in.window->from <= in.window->to)
            spans = {{in.window->from, in.window->to}};
        else if (in.window)
            spans = {{0, in.window->to}, {in.window->from, 24 * 60 - 1}};
        ReadInLocalDepartureOrder(store, projection, s, spans);
    }
    return s;
}

ResultSet RunPlan(const Store& store, const PlanInput& input, const TimeView& view) {
    const Projection projection(store, view);
    SearchStatement s = PlanSql(store, input, projection);
    // Every row is wanted: sorted in parts at once, the whole result comes sooner than from the
    // type order index's ranges one after the other (1M, every flight: 2.8 s against 6.1 s),
    // which serve the window's first rows.
    s.ordered = nullptr;
    ResultSet rs;
    QueryStatement(store, s, view, rs, {});
    return rs;
}

void PagePlan(const Store& store, const PlanInput& input, const TimeView& view, ResultSet& into,
              const PagedRun& run) {
    PageStatement(
        store, view,
        [&](const Store& reader, const Projection& projection) {
            return PlanSql(reader, input, projection);
        },
        [&] {
            const Projection projection(store, view);
            QueryStatement(store, PlanSql(store, input, projection), view, into, run.batch);
        },
        {}, into, run);
}

std::span<const GridColumn> PlanLayout() { return kLayout; }

}  // namespace rpl
