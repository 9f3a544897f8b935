/*
 * Makes the C++ rules for days, validity and next departure callable from SQL: each callback reads
 * its arguments as views, calls the rule and hands the result to SQLite. SQLite keeps functions
 * per connection, so each connection whose statements call them must be registered first.
 */
#include "core/queries/flight_text_functions.h"

#include <sqlite3.h>

#include <string>

#include "core/error.h"
#include "core/planning/flight_fields.h"
#include "core/planning/operating_date.h"

namespace rpl {
namespace {

using namespace std::chrono;

std::string_view TextOf(sqlite3_value* v) {
    // The text is asked for before its length, because the first call may convert the value and
    // the length must be that of the converted text. SQL NULL becomes an empty view.
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_value_bytes(v)))
             : std::string_view{};
}

void ResultText(sqlite3_context* ctx, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, which the callers build as a temporary.
    sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

int ShiftOf(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL ? 0 : sqlite3_value_int(v);
}

void DaysNames(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ResultText(ctx, DaysAsNames(TextOf(argv[0]), ShiftOf(argv[1])));
}

void Validity(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ResultText(ctx, ValidityDates(TextOf(argv[0]), TextOf(argv[1]), true, ShiftOf(argv[2])));
}

void After(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Read as an integer, a NULL bound would become 0, the start of 1970, so it is answered with
    // NULL first.
    if (sqlite3_value_type(argv[4]) == SQLITE_NULL || sqlite3_value_type(argv[5]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const auto at =
        FirstDepartureBetween(TextOf(argv[0]), TextOf(argv[1]), TextOf(argv[2]), TextOf(argv[3]),
                              sys_seconds(seconds(sqlite3_value_int64(argv[4]))),
                              sys_seconds(seconds(sqlite3_value_int64(argv[5]))));
    if (!at) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, at->time_since_epoch().count());
}

void Check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK) throw Error(sqlite3_errmsg(db));
}

}  // namespace

std::optional<sys_seconds> FirstDepartureBetween(std::string_view eobt, std::string_view desde,
                                                 std::string_view ate, std::string_view dias,
                                                 sys_seconds earliest, sys_seconds latest) {
    const auto minute = StoredMinutes(eobt);
    if (!minute) return std::nullopt;
    // Starts on the UTC day that holds `earliest`, whose departure may already be past. From 25/06
    // 22:00 to 26/06 10:00 with an eobt of 08:00, the 25th is too early and 26/06 08:00 is
    // returned if the flight operates that day.
    for (sys_days day = floor<days>(earliest); sys_seconds(day) <= latest; day += days(1)) {
        const sys_seconds at = sys_seconds(day) + minutes(*minute);
        if (at >= earliest && at <= latest && OperatesOn(desde, ate, dias, day)) return at;
    }
    return std::nullopt;
}

void RegisterFlightTextFunctions(sqlite3* db) {
    // SQLITE_DETERMINISTIC promises equal results for equal arguments, so the callbacks must not
    // depend on the clock or on settings. The number after each name is the argument count, on
    // which the callbacks' argv indexes rely.
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    Check(db, sqlite3_create_function(db, "rpl_dias_nomes", 2, flags, nullptr, DaysNames, nullptr,
                                      nullptr));
    Check(db, sqlite3_create_function(db, "rpl_validade", 3, flags, nullptr, Validity, nullptr,
                                      nullptr));
    Check(db, sqlite3_create_function(db, "rpl_apos", 6, flags, nullptr, After, nullptr, nullptr));
}

}  // namespace rpl
