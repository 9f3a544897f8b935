#include "core/output/timetable_build.h"

#include <fmt/format.h>

#include "core/queries/projection.h"
#include "core/queries/timetable.h"
#include "core/store/columns.h"

namespace rpl {
namespace {

// The aerodromes that get a timetable.
constexpr const char* kListed = "SELECT DISTINCT dest AS x FROM cs WHERE length(dest) >= 4";

// "hh:mm" back to a stored time of day.
std::string TimeValue(const std::string& hhmm) {
    return fmt::format("CASE WHEN {0} IS NULL THEN NULL ELSE '{1} ' || {0} || ':00' END", hhmm,
                       kStoredDay);
}

}  // namespace

TimetableBuild BuildAllTimetables(Store& store, int fuso) {
    TimetableBuild build;
    build.aerodromes = static_cast<std::size_t>(
        store.QueryInt("SELECT count(*) FROM (SELECT DISTINCT dest FROM cs)"));
    if (build.aerodromes == 0) return build;
    const std::string last = store.QueryText("SELECT x FROM (" + std::string(kListed) +
                                             ") ORDER BY x COLLATE NOCASE DESC LIMIT 1");
    const bool anyListed = store.QueryInt("SELECT EXISTS (" + std::string(kListed) + ")") != 0;

    Store::Transaction transaction(store);
    if (anyListed) {
        // Set-based, but the same rows as building one aerodrome after the other: a flight is
        // listed at its departure where it leaves and at its arrival where it only arrives.
        const std::string arrival = ArrivalValueSql();
        const std::string local = LocalTimeSql("t", fuso);
        const std::string sql = fmt::format(
            "WITH l(x) AS ({listed}), "
            "r AS (SELECT l.x AS x, cs.eobt AS t, cs.* FROM l JOIN cs ON cs.dep = l.x "
            "      UNION ALL "
            "      SELECT l.x AS x, {arrival} AS t, cs.* FROM l JOIN cs ON cs.dest = l.x "
            "      WHERE cs.dep IS NULL OR cs.dep <> l.x) "
            "INSERT INTO timetable ({columns}) "
            "SELECT x, {horario}, voo, dep, dest, tipo, rota, vel, fl, {eobt}, {eet}, dias, obs, "
            "desde, ate "
            "FROM r ORDER BY x COLLATE NOCASE, {local}, linha",
            fmt::arg("columns", TimetableColumnList()), fmt::arg("listed", kListed),
            fmt::arg("arrival", arrival), fmt::arg("horario", TimeValue(local)),
            fmt::arg("eobt", TimeValue(LocalTimeSql("r.eobt", fuso))),
            fmt::arg("eet", TimeValue(DurationSql("r.eet"))), fmt::arg("local", local));
        build.rowsAppended = static_cast<std::size_t>(store.Execute(sql));

        // hora ends as the last aerodrome of the list that concerned the flight left it: its
        // departure when the departure aerodrome comes last (or both are the same), else its
        // arrival.
        const std::string depListed = "(cs.dep IN (SELECT dest FROM cs WHERE length(dest) >= 4))";
        const std::string destListed = "(length(cs.dest) >= 4)";
        store.Execute(
            fmt::format("UPDATE cs SET hora = CASE WHEN {0} AND (NOT {1} OR cs.dep >= cs.dest) "
                        "THEN cs.eobt ELSE {2} END WHERE {0} OR {1}",
                        depListed, destListed, arrival));
        build.last = last;
    }
    transaction.Commit();

    if (build.last)
        build.lastTimetable = RunTimetable(store, {*build.last, {}, {}, TimetableDay::All}, fuso);
    return build;
}

std::string AerodromeCountText(std::size_t count) {
    return fmt::format("Número de registros encontrados :{}", count);
}

std::string BuildFoundText(std::size_t count) {
    return fmt::format("Número de vôos encontrados :{}", count);
}

}  // namespace rpl
