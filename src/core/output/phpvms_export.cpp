/*
 * Writes the flights of table cs as phpVMS CSV, handing the header and then each row to the
 * caller's record function as separate pieces of text. ExportPhpVms builds one query, with
 * distances only where the connection has the aerodrome table, and turns each row into a
 * PhpVmsFlight as it is read, so the whole file is never held here.
 */
#include "core/output/phpvms_export.h"

#include <algorithm>
#include <sstream>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "core/planning/flight_fields.h"
#include "core/planning/great_circle.h"
#include "core/planning/operating_date.h"
#include "core/planning/phpvms_csv.h"
#include "core/planning/phpvms_key.h"
#include "core/store/columns.h"
#include "core/store/like_pattern.h"
#include "core/text/ascii.h"

namespace rpl {
namespace {

bool HasTable(const Store& store, const char* name) {
    return store.QueryInt("SELECT count(*) FROM pragma_table_list WHERE name = ?",
                          {std::string(name)}) > 0;
}

// An integer without leading zeros; empty for anything else, a number past any level included
// (a hand-edited store must not stop the export).
std::string Digits(std::string_view text) {
    const std::string t = Trimmed(text);
    if (t.empty()) return {};
    if (!std::all_of(t.begin(), t.end(), IsDigit)) return {};
    const auto first = t.find_first_not_of('0');
    if (first == std::string::npos) return "0";
    // The limit is nine digits after the leading zeros: "0350" gives "350", "000" gives "0" above,
    // and ten significant digits give an empty text.
    return t.size() - first > 9 ? std::string() : t.substr(first);
}

}  // namespace

std::string CarrierDateIso(std::string_view ddmmyy) {
    const auto day = ReadRplDate(ddmmyy);
    return day ? fmt::format("{:%Y-%m-%d}", *day) : std::string();
}

std::size_t ExportPhpVms(const Store& store, std::string_view airline,
                         const std::function<void(const std::string&)>& record) {
    const bool coordinates = HasTable(store, "aerodromo");
    // The expression uses the aliases a and b of the joins below. An aerodrome missing at either
    // end gives NULL, and the left joins keep the flight in the export.
    const std::string distance =
        coordinates ? fmt::format(
                          "CASE WHEN a.latitude IS NULL OR b.latitude IS NULL THEN NULL "
                          "ELSE CAST(round({}) AS INTEGER) END",
                          GreatCircleNmSql("a", "b"))
                    : "NULL";
    const std::string joins = coordinates ? " LEFT JOIN aerodromo a ON a.icao = cs.dep"
                                            " LEFT JOIN aerodromo b ON b.icao = cs.dest"
                                          : "";
    Params params;
    std::string where;
    if (!airline.empty()) {
        where = std::string(" WHERE cs.voo LIKE ?") + kLikeEscape;
        // The added "%" lets anything follow the airline text, so it matches the start of voo.
        params.emplace_back(LikePattern(airline) + "%");
    }
    // The order of the columns is a contract with c[0] to c[12] in the row callback; a column
    // added or moved here must be changed there too.
    const std::string sql = fmt::format(
        "SELECT cs.voo, cs.dep, cs.dest, cs.dias, cs.eobt, cs.eet, cs.fl, {}, {}, cs.desde, "
        "cs.ate, "
        "cs.tipo, {} FROM cs{}{} ORDER BY cs.linha",
        WholeTextSql(store, "rota_completa", "rota"), WholeTextSql(store, "obs_completa", "obs"),
        distance, joins, where);

    std::ostringstream line;
    const auto flush = [&] {
        record(line.str());
        line.str({});
    };
    WritePhpVmsHeader(line);
    flush();
    std::size_t count = 0;
    // One key object serves the whole export and is given the flights in cs.linha order, so it
    // must stay outside the callback.
    PhpVmsKeys keys;
    store.QueryEach(sql, params, [&](std::span<const std::string_view> c) {
        // A time that cannot be read counts as 0 minutes, so the flight is still written.
        const auto dep = StoredMinutes(c[4]).value_or(0);
        const auto eet = StoredMinutes(c[5]).value_or(0);
        PhpVmsFlight f;
        f.airline = AirlineDesignator(c[0]);
        f.flightNumber = FlightNumberDigits(c[0]);
        f.dep = Trimmed(c[1]);
        f.arr = Trimmed(c[2]);
        f.days = DaysAsDigits(c[3]);
        PhpVmsKey key = keys.Next(f.airline, f.flightNumber, f.days, dep);
        f.routeCode = std::move(key.routeCode);
        f.routeLeg = std::move(key.routeLeg);
        f.depTime = MinutesText(dep, true);
        // The sum may pass a day's 1440 minutes: 23:30 is 1410, and with 60 minutes en route
        // MinutesText receives 1470.
        f.arrTime = MinutesText(dep + eet, true);
        f.level = Digits(c[6]);
        f.flightMinutes = eet;
        f.route = Trimmed(c[7]);
        f.notes = Trimmed(c[8]);
        f.startDate = CarrierDateIso(c[9]);
        f.endDate = CarrierDateIso(c[10]);
        f.subfleet = TypeWithoutWake(c[11]);
        f.distance = std::string(c[12]);
        WritePhpVmsRow(line, f);
        flush();
        ++count;
    });
    // Counts flights only; the header is not included.
    return count;
}

}  // namespace rpl
