/*
 * Gathers what is known of one stored flight into a card of labelled lines and a dispatch plan.
 * CardOfRow turns a clicked result row into a request, FlightsNumbered and FlightOfTimetableRow
 * find the flight's `linha`, and BuildFlightCard does the rest. It first settles the UTC day of
 * departure, then the two instants, then each end's offset at its own instant, because an offset
 * can change with the date. Times are kept as minutes from midnight UTC of the departure day until
 * they are turned into text.
 */
#include "core/planning/flight_card.h"

#include <fmt/format.h>

#include <cstdio>

#include "core/aerodromes/aerodromes.h"
#include "core/aerodromes/local_time.h"
#include "core/planning/flight_fields.h"
#include "core/planning/great_circle.h"
#include "core/planning/operating_date.h"
#include "core/store/columns.h"
#include "core/text/ascii.h"
#include "core/text/tsv.h"

namespace rpl {
namespace {

using std::chrono::days;
using std::chrono::sys_days;

// How far ahead the next date of a flight is looked for: a year covers every validity.
constexpr int kLookAheadDays = 370;


// One end of the flight at the instant it happens there: its zone's offset then, or Fuso's
// when the zone is unknown.
struct End {
    const Aerodrome* aerodrome = nullptr;
    int offsetSeconds = 0;
    bool known = false;
};

// The clock is asked for the aerodrome's own zone whatever the request's `zoned` says, so the
// card's local times do not follow the time mode; that mode matters only for reading the asked
// date.
End EndAt(std::string_view icao, std::chrono::sys_seconds at, int fuso) {
    End e;
    e.aerodrome = FindAerodrome(icao);
    e.offsetSeconds = AerodromeClock(icao, true, fuso, &e.known).OffsetAt(at);
    return e;
}

// The first day from `from` on, for a year, on which the flight operates.
std::optional<sys_days> NextOperating(std::string_view desde, std::string_view ate,
                                      std::string_view dias, sys_days from) {
    // The bound is included, so 371 days are tried. A flight whose validity starts later than that
    // gets no date.
    for (int i = 0; i <= kLookAheadDays; ++i)
        if (OperatesOn(desde, ate, dias, from + days(i))) return from + days(i);
    return std::nullopt;
}

std::string ZoneText(const End& e) {
    const std::string offset = "UTC" + OffsetText(e.offsetSeconds);
    // Reads e.aerodrome without a check: `known` may be true only for a code that FindAerodrome
    // also finds.
    if (e.known) return fmt::format("{} ({})", e.aerodrome->fuso, offset);
    return fmt::format("desconhecido; fuso do usuário ({})", offset);
}

}  // namespace

std::string FlightCard::Text() const {
    std::string out;
    for (const auto& l : lines) out += fmt::format("{}: {}\n", l.label, l.valor);
    return out;
}

std::string FlightCard::Tsv() const {
    std::string out;
    // Only the value is escaped; the field names are the literals set in BuildFlightCard and hold
    // no tab or line break.
    for (const auto& l : lines) out += fmt::format("{}\t{}\n", l.campo, EscapeTsv(l.valor));
    return out;
}

// Works on its own copy of the request and changes only the date and the anchor. When `data` is no
// valid date, the date that came in with the request stays.
CardRequest CardOfRow(const ResultSet& rows, std::size_t row, CardRequest card) {
    // "25/06/2026"
    const std::string_view data = rows.value(row, "data");
    int d = 0, m = 0, y = 0;
    // The length is checked first because sscanf would also accept shorter numbers, such as
    // 1/2/2026.
    if (data.size() == 10 &&
        std::sscanf(std::string(data).c_str(), "%2d/%2d/%4d", &d, &m, &y) == 3) {
        const std::chrono::year_month_day ymd{std::chrono::year(y),
                                              std::chrono::month(static_cast<unsigned>(m)),
                                              std::chrono::day(static_cast<unsigned>(d))};
        if (ymd.ok()) card.date = sys_days(ymd);
    }
    // A timetable row shows one time in Horario. If that is not the departure time, the row lists
    // the flight at its arrival, so its date must be read there too: Horario 10:30 with eobt 09:00
    // gives Arrival.
    if (rows.columnIndex("Horario") >= 0 && rows.value(row, "Horario") != rows.value(row, "eobt"))
        card.anchor = CardAnchor::Arrival;
    return card;
}

// The number is matched without regard to outer blanks or ASCII case, but `dep` must match
// exactly; an empty `dep` means any origin. The result is in stored order and may hold several
// flights.
std::vector<std::int64_t> FlightsNumbered(const Store& store, const std::string& voo,
                                          const std::string& dep) {
    std::vector<std::int64_t> out;
    Params params{voo};
    std::string sql = "SELECT linha FROM cs WHERE trim(voo) = trim(?) COLLATE NOCASE";
    if (!dep.empty()) {
        sql += " AND dep = ?";
        params.emplace_back(dep);
    }
    sql += " ORDER BY linha";
    store.QueryEach(sql, params, [&](std::span<const std::string_view> row) {
        out.push_back(std::stoll(std::string(row[0])));
    });
    return out;
}

std::optional<std::int64_t> FlightOfTimetableRow(const Store& store, const std::string& voo,
                                                 const std::string& dep, const std::string& desde,
                                                 const std::string& ate, const std::string& dias) {
    // Several flights share a number and an origin, one per validity or set of days.
    std::optional<std::int64_t> first, same;
    store.QueryEach(
        "SELECT linha, trim(desde) = trim(?) AND trim(ate) = trim(?) AND trim(dias) = trim(?) "
        "FROM cs WHERE trim(voo) = trim(?) COLLATE NOCASE AND dep = ? ORDER BY linha",
        {desde, ate, dias, voo, dep}, [&](std::span<const std::string_view> row) {
            const std::int64_t linha = std::stoll(std::string(row[0]));
            if (!first) first = linha;
            // A missing validity or days value cannot compare as "1", so such a flight can be
            // returned only as the fallback `first`.
            if (!same && row[1] == "1") same = linha;
        });
    return same ? same : first;
}

std::optional<FlightCard> BuildFlightCard(const Store& store, std::int64_t linha,
                                          const CardRequest& request, sys_days today) {
    const int fuso = request.fuso;
    const ResultSet rows = store.Query(
        fmt::format("SELECT voo, tipo, dep, dest, eobt, eet, vel, fl, {} AS rota, {} AS obs, "
                    "desde, ate, dias FROM cs WHERE linha = ?",
                    WholeTextSql(store, "rota_completa", "rota"),
                    WholeTextSql(store, "obs_completa", "obs")),
        {linha});
    if (rows.empty()) return std::nullopt;
    const auto v = [&](const char* c) { return std::string(rows.value(0, c)); };
    const std::string voo = Trimmed(v("voo")), tipo = v("tipo"), dep = Trimmed(v("dep")),
                      dest = Trimmed(v("dest"));
    // A missing departure time counts as midnight and a missing duration as zero, which puts the
    // arrival at the departure instant.
    const int eobt = StoredMinutes(v("eobt")).value_or(0);
    const int eet = StoredMinutes(v("eet")).value_or(0);

    // The UTC day of departure: the local date asked, read as the queries read it (in the
    // time mode in force, at the anchor's end), or the next day the flight flies. It is always
    // a day it operates: after an asked date it does not fly, the next one.
    const std::string desde = v("desde"), ate = v("ate"), dias = v("dias");
    std::optional<sys_days> day;
    bool operates = true;
    if (request.date) {
        const bool atArrival = request.anchor == CardAnchor::Arrival;
        const LocalClock clock = AerodromeClock(atArrival ? dest : dep, request.zoned, fuso);
        // The minutes say when the anchor's event happens, counted from midnight UTC of the
        // departure day. With departure at 23:30 (1410) and 90 minutes of flight, an arrival lies
        // at 1500, on the next UTC day, so the asked arrival date leads back to the day before as
        // the departure day.
        const DepartureDays on = DepartureDaysOn(
            clock, *request.date, std::chrono::minutes(eobt + (atArrival ? eet : 0)));
        for (int i = 0; i < on.count && !day; ++i)
            if (OperatesOn(desde, ate, dias, on.first + days(i))) day = on.first + days(i);
        // Must be taken before the search below fills `day`; otherwise a flight that does not fly
        // on the asked date would be reported as if it did. Without an asked date it stays true,
        // even when no day is found.
        operates = day.has_value();
        if (!day) day = NextOperating(desde, ate, dias, on.nearest);
    } else {
        day = NextOperating(desde, ate, dias, today);
    }
    // Without an operating day, today stands in so that offsets and times can still be worked out.
    const sys_days at = day.value_or(today);
    const auto departure = std::chrono::sys_seconds(at) + std::chrono::minutes(eobt);
    const auto arrival = departure + std::chrono::minutes(eet);
    const End from = EndAt(dep, departure, fuso);
    const End to = EndAt(dest, arrival, fuso);
    // May fall below 0 or pass 1440: departure at 01:00 UTC with an offset of -10800 seconds gives
    // 60 - 180 = -120, which is 22:00 on the day before. The overflow is kept because localDate
    // derives the date from it.
    const int localDep = eobt + from.offsetSeconds / 60;
    const int localArr = eobt + eet + to.offsetSeconds / 60;

    std::string distance;
    // The distance stays empty unless both aerodromes are known.
    if (from.aerodrome && to.aerodrome)
        distance = fmt::format("{:.0f}",
                               GreatCircleNm({from.aerodrome->latitude, from.aerodrome->longitude},
                                             {to.aerodrome->latitude, to.aerodrome->longitude}));
    const auto name = [](const End& e) { return e.aerodrome ? e.aerodrome->nome : std::string(); };
    const auto localDate = [&](int minutes, sys_days utcDay) {
        // Past its validity the flight has no date ahead; the times are then today's.
        if (!day) return std::string("nenhuma a partir de hoje");
        // The division must round down: -120 minutes has to give day -1, where plain integer
        // division would give 0 and show the wrong date.
        return DateText(utcDay + days(FloorDiv(minutes, 1440)));
    };

    FlightCard card;
    card.departureDay = day;
    card.operatesOnDate = operates;
    // Text() and Tsv() print the lines in this order. Each entry holds the field name used by
    // Tsv(), the label used by Text(), and the value.
    card.lines = {
        {"voo", "Voo", voo},
        {"empresa", "Empresa", AirlineDesignator(voo)},
        {"tipo", "Aeronave", TypeWithoutWake(tipo)},
        {"esteira", "Esteira de turbulência", WakeCategory(tipo)},
        {"origem", "Origem", dep},
        {"origem_nome", "Nome da origem", name(from)},
        {"partida", "Partida (hora local)", MinutesText(localDep, true)},
        {"partida_data", "Data da partida (local)", localDate(localDep, at)},
        {"partida_utc", "Partida (UTC)", MinutesText(eobt, true)},
        {"origem_fuso", "Fuso da origem", ZoneText(from)},
        {"destino", "Destino", dest},
        {"destino_nome", "Nome do destino", name(to)},
        {"chegada", "Chegada (hora local)", MinutesText(localArr, true)},
        {"chegada_data", "Data da chegada (local)", localDate(localArr, at)},
        {"chegada_utc", "Chegada (UTC)", MinutesText(eobt + eet, true)},
        {"destino_fuso", "Fuso do destino", ZoneText(to)},
        {"duracao", "Duração", MinutesText(eet, false)},
        {"distancia_nm", "Distância (NM)", distance},
        {"velocidade", "Velocidade", Trimmed(v("vel"))},
        {"nivel", "Nível", Trimmed(v("fl"))},
        {"rota", "Rota", Trimmed(v("rota"))},
        {"observacoes", "Observações", Trimmed(v("obs"))},
        {"validade", "Validade", ValidityDates(v("desde"), v("ate"))},
        {"dias", "Dias", DaysAsNames(v("dias"))},
    };
    const std::chrono::year_month_day ymd{at};
    // Filled by position, so the order must follow DispatchPlan's members; two swapped strings,
    // such as origin and destination, would still compile. Date and time are both UTC and belong
    // to the same day, which is today when the flight has no date ahead.
    card.dispatch = {AirlineDesignator(voo),
                     FlightNumberDigits(voo),
                     TypeWithoutWake(tipo),
                     dep,
                     dest,
                     SimbriefDate(static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                                  static_cast<unsigned>(ymd.day())),
                     eobt,
                     eet,
                     Trimmed(v("rota"))};
    return card;
}

}  // namespace rpl
