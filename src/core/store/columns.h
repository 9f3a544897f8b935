// The columns of the store's tables as the code sees them: each table's list of names (and, for
// cs, the member of the flight that fills it). Statements, dumps and the export are made from
// these lists, so a new column is a line here and its line in data/schema.sql.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "core/store/store.h"

namespace rpl {

// The stored day zero: every stored time and duration (eobt, eet, hora and the timetable's times)
// is a date-time "YYYY-MM-DD HH:MM:SS" on this day, and a sum of two may reach the next one.
inline constexpr std::string_view kStoredDay = "1899-12-30";
// The same day as a date.
inline constexpr std::chrono::year_month_day kStoredDate = [] {
    const auto number = [](std::size_t at, std::size_t n) {
        unsigned v = 0;
        for (std::size_t i = at; i < at + n; ++i)
            v = v * 10 + static_cast<unsigned>(kStoredDay[i] - '0');
        return v;
    };
    return std::chrono::year_month_day{std::chrono::year(static_cast<int>(number(0, 4))),
                                       std::chrono::month(number(5, 2)),
                                       std::chrono::day(number(8, 2))};
}();
// Its midnight in Unix time, in seconds: unixepoch(t) - kStoredDayUnix is t's seconds after it.
inline constexpr long long kStoredDayUnix =
    static_cast<long long>(std::chrono::sys_days(kStoredDate).time_since_epoch().count()) * 86400;
static_assert(kStoredDate.ok() && kStoredDayUnix == -2209161600LL);

// The flight of one flight line, one member per column of kFlightColumns. Texts are untrimmed;
// eobt and eet are times on the stored day, "HH:MM:00". rota_completa and obs_completa are the
// whole route and remarks: the trimmed pieces of the flight line and of its continuation lines,
// joined by one blank.
struct RplFlight {
    std::string desde, ate, dias, voo, tipo, dep, eobt, vel, fl, rota, dest, eet, obs;
    std::string rota_completa, obs_completa;
};

struct FlightColumn {
    std::string_view name;
    std::string RplFlight::*member;
    std::string_view declaration;  // as in data/schema.sql, for stores made before the column
};

// The columns of cs a flight fills, in the table's order (linha and hora are not a flight's).
inline constexpr FlightColumn kFlightColumns[] = {
    {"desde", &RplFlight::desde, "TEXT COLLATE NOCASE"},
    {"ate", &RplFlight::ate, "TEXT COLLATE NOCASE"},
    {"dias", &RplFlight::dias, "TEXT COLLATE NOCASE"},
    {"voo", &RplFlight::voo, "TEXT COLLATE NOCASE"},
    {"tipo", &RplFlight::tipo, "TEXT COLLATE NOCASE"},
    {"dep", &RplFlight::dep, "TEXT COLLATE NOCASE"},
    {"eobt", &RplFlight::eobt, "TEXT"},
    {"vel", &RplFlight::vel, "TEXT COLLATE NOCASE"},
    {"fl", &RplFlight::fl, "TEXT COLLATE NOCASE"},
    {"rota", &RplFlight::rota, "TEXT COLLATE NOCASE"},
    {"dest", &RplFlight::dest, "TEXT COLLATE NOCASE"},
    {"eet", &RplFlight::eet, "TEXT"},
    {"obs", &RplFlight::obs, "TEXT COLLATE NOCASE"},
    {"rota_completa", &RplFlight::rota_completa, "TEXT COLLATE NOCASE"},
    {"obs_completa", &RplFlight::obs_completa, "TEXT COLLATE NOCASE"},
};
// A member without its column (or the reverse) fails here.
static_assert(sizeof(RplFlight) == std::size(kFlightColumns) * sizeof(std::string));

// What the timetable file does with a column's value.
enum class ExportValue {
    kAsStored,
    kLongTime,  // "HH:MM:SS" of a stored time
    kTrimmed,   // blanks and control characters off both ends
};

struct TimetableColumn {
    std::string_view name;
    ExportValue value;
};

// The columns of timetable, in the table's order, which is also the order of the exported
// statements' values.
inline constexpr TimetableColumn kTimetableColumns[] = {
    {"localidade", ExportValue::kAsStored}, {"horario", ExportValue::kLongTime},
    {"voo", ExportValue::kAsStored},        {"dep", ExportValue::kAsStored},
    {"dest", ExportValue::kAsStored},       {"tipo", ExportValue::kAsStored},
    {"rota", ExportValue::kTrimmed},        {"vel", ExportValue::kAsStored},
    {"fl", ExportValue::kAsStored},         {"eobt", ExportValue::kLongTime},
    {"eet", ExportValue::kLongTime},        {"dias", ExportValue::kAsStored},
    {"obs", ExportValue::kTrimmed},         {"desde", ExportValue::kAsStored},
    {"ate", ExportValue::kAsStored},
};

struct ReferenceColumn {
    std::string_view name;
    std::string_view declaration;
};

// The columns of aerodromo, the reference table every connection attaches (not in the file; the
// data are data/aerodromos.tsv's columns in this order).
inline constexpr ReferenceColumn kAerodromeColumns[] = {
    {"icao", "TEXT PRIMARY KEY COLLATE NOCASE"},
    {"nome", "TEXT COLLATE NOCASE"},
    {"pais", "TEXT"},
    {"latitude", "REAL"},
    {"longitude", "REAL"},
    {"fuso", "TEXT"},
};

// "desde, ate, ..., obs": the flight's columns of cs, each name after `prefix` ("cs.").
std::string FlightColumnList(std::string_view prefix = {});
// INSERT INTO cs (<the flight's columns>) VALUES (?, ...): the values in kFlightColumns' order.
std::string InsertFlightSql();
// "localidade, horario, ..., ate"
std::string TimetableColumnList();

// The whole route or remarks of a flight as an expression over cs: the whole column (rota_completa,
// obs_completa) where the store keeps it and the row has it, else the cut column (rota, obs)
// trimmed, as the import fills the whole column of a flight without continuation lines.
std::string WholeTextSql(const Store& store, std::string_view whole, std::string_view cut);

// Adds to cs the flight's columns a store made before them lacks. Call it inside the write
// transaction that will fill them.
void AddMissingFlightColumns(Store& store);

// One prepared insert of flights into cs.
class FlightInsert {
  public:
    explicit FlightInsert(Store& store);
    // The flight's texts are bound without copies: they are read before Run returns. Yields the
    // rows the engine stored: 0 when a trigger dropped the row (RAISE(IGNORE)).
    int Run(const RplFlight& flight);

  private:
    Store::Prepared insert_;
};

}  // namespace rpl
