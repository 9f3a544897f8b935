#include "core/queries/projection.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include <cstdlib>
#include <cstring>

#include "core/aerodromes/aerodromes.h"
#include "core/aerodromes/local_time.h"
#include "core/error.h"
#include "core/planning/operating_date.h"
#include "core/store/columns.h"
#include "core/store/derived.h"
#include "core/store/store.h"
#include "core/text/ascii.h"

namespace rpl {
namespace {

using namespace std::chrono;

// The stored times are date-times on the stored day, so unixepoch(t) - this is the time of day
// in seconds.
constexpr long long kDayZero = kStoredDayUnix;
constexpr long long kDay = 86400;
constexpr int kStoredYear = static_cast<int>(kStoredDate.year());
constexpr unsigned kStoredMonth = static_cast<unsigned>(kStoredDate.month());
constexpr unsigned kStoredDayOfMonth = static_cast<unsigned>(kStoredDate.day());
static_assert(year_month_day(sys_days(kStoredDate) + days(1)).month() == kStoredDate.month());

std::string HoursModifier(int fuso) { return fmt::format("'{:+d} hours'", -fuso); }

// --- the registered functions -------------------------------------------------------------

int Digit(const unsigned char* p, int i) { return p[i] - '0'; }

// Seconds since the stored day zero of "YYYY-MM-DD HH:MM[:SS]"; false for any other text.
// strict: also false where strftime might read the text otherwise (hour 24 or more, minute or
// second 60 or more), so that strftime may be asked instead.
bool StoredSeconds(sqlite3_value* v, long long& out, bool strict = false) {
    if (sqlite3_value_type(v) == SQLITE_NULL) return false;
    const auto* p = sqlite3_value_text(v);
    const int n = sqlite3_value_bytes(v);
    if (p == nullptr || (n != 16 && n != 19)) return false;
    static constexpr int kDigits[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15};
    for (int i : kDigits)
        if (!IsDigit(p[i])) return false;
    if (p[4] != '-' || p[7] != '-' || p[10] != ' ' || p[13] != ':') return false;
    long long seconds = 0;
    if (n == 19) {
        if (p[16] != ':' || !IsDigit(p[17]) || !IsDigit(p[18])) return false;
        seconds = Digit(p, 17) * 10 + Digit(p, 18);
    }
    const int y = Digit(p, 0) * 1000 + Digit(p, 1) * 100 + Digit(p, 2) * 10 + Digit(p, 3);
    const unsigned m = static_cast<unsigned>(Digit(p, 5) * 10 + Digit(p, 6));
    const unsigned d = static_cast<unsigned>(Digit(p, 8) * 10 + Digit(p, 9));
    const int hh = Digit(p, 11) * 10 + Digit(p, 12), mm = Digit(p, 14) * 10 + Digit(p, 15);
    if (strict && (hh > 23 || mm > 59 || seconds > 59)) return false;
    long long dayNumber = 0;
    if (y == kStoredYear && m == kStoredMonth &&
        (d == kStoredDayOfMonth || d == kStoredDayOfMonth + 1)) {
        dayNumber = d - kStoredDayOfMonth;  // the stored day and the next, without the calendar
    } else {
        const year_month_day ymd{year(y), month(m), day(d)};
        if (!ymd.ok()) return false;
        dayNumber = sys_days(ymd).time_since_epoch().count() - kDayZero / kDay;
    }
    out = dayNumber * kDay + hh * 3600 + mm * 60 + seconds;
    return true;
}

// off, t [, t2]: the sum in seconds, or false when an argument is NULL or no stored time.
bool SumArguments(int argc, sqlite3_value** argv, long long& sum, bool strict = false) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return false;
    sum = sqlite3_value_int64(argv[0]);
    for (int i = 1; i < argc; ++i) {
        long long s = 0;
        if (!StoredSeconds(argv[i], s, strict)) return false;
        sum += s;
    }
    return true;
}

void HhMm(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    long long sum = 0;
    if (!SumArguments(argc, argv, sum)) return sqlite3_result_null(ctx);
    const long long t = sum - FloorDiv(sum, kDay) * kDay;
    const int h = static_cast<int>(t / 3600), m = static_cast<int>(t % 3600 / 60);
    const char text[5] = {static_cast<char>('0' + h / 10), static_cast<char>('0' + h % 10), ':',
                          static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10)};
    sqlite3_result_text(ctx, text, 5, SQLITE_TRANSIENT);
}

// The last second strftime shows, 9999-12-31 23:59:59, counted from the stored day zero.
constexpr long long kLastSecond =
    (sys_days(year(9999) / December / 31).time_since_epoch().count() - kDayZero / kDay) * kDay +
    kDay - 1;

// As HhMm where strftime gives the same text of the same time, else NULL: coalesce() with the
// strftime expression then gives strftime's text without its parse of every row.
void HhMmStrict(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    long long sum = 0;
    // strftime gives nothing past its last day, before the offset or after it.
    if (!SumArguments(argc, argv, sum, true) || sum > kLastSecond ||
        sum - sqlite3_value_int64(argv[0]) > kLastSecond)
        return sqlite3_result_null(ctx);
    HhMm(ctx, argc, argv);
}

void Shift(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    long long sum = 0;
    if (!SumArguments(argc, argv, sum)) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, FloorDiv(sum, kDay));
}

std::string_view TextOf(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_value_bytes(v)))
             : std::string_view{};
}

void Voa(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[3]) == SQLITE_NULL) return sqlite3_result_int(ctx, 1);
    const sys_days day{days(sqlite3_value_int64(argv[3]))};
    sqlite3_result_int(ctx, OperatesOn(TextOf(argv[0]), TextOf(argv[1]), TextOf(argv[2]), day));
}

void Check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK) throw Error(sqlite3_errmsg(db));
}

void NoProjection(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_error(ctx, "rpl_off fora de uma consulta", -1);
}

std::uint32_t Pack(std::string_view code) {
    std::uint32_t key = 0;
    std::memcpy(&key, code.data(), 4);
    return key;
}

}  // namespace

struct ProjectionAccess {
    static void Off(sqlite3_context* ctx, int, sqlite3_value** argv) {
        const auto* p = static_cast<const Projection*>(sqlite3_user_data(ctx));
        const std::string_view code = TextOf(argv[0]);
        if (code.size() != 4) return sqlite3_result_int(ctx, p->OffsetOf(code));
        const std::uint32_t key = Pack(code);
        auto it = p->byCode_.find(key);
        if (it == p->byCode_.end()) it = p->byCode_.emplace(key, p->OffsetOf(code)).first;
        sqlite3_result_int(ctx, it->second);
    }
};

// The times are formatted from the stored text (rpl_hhmm_strict), strftime only where that one
// cannot vouch for the same text: a third of a search's time at 1M flights went to strftime.
std::string LocalTimeSql(std::string_view column, int fuso) {
    return fmt::format("coalesce(rpl_hhmm_strict({0}, {1}), strftime('%H:%M', {1}, {2}))",
                       -fuso * 3600, column, HoursModifier(fuso));
}

std::string DurationSql(std::string_view column) {
    return fmt::format("coalesce(rpl_hhmm_strict(0, {0}), strftime('%H:%M', {0}))", column);
}

std::string ArrivalValueSql() {
    // Whole seconds: julianday fractions would round 10:30 down to 10:29.
    return fmt::format("datetime(unixepoch(cs.eobt) + unixepoch(cs.eet) - ({}), 'unixepoch')",
                       kDayZero);
}

std::string LocalArrivalSql(int fuso) {
    return fmt::format(
        "coalesce(rpl_hhmm_strict({}, cs.eobt, cs.eet), strftime('%H:%M', unixepoch(cs.eobt) + "
        "unixepoch(cs.eet) - ({}), 'unixepoch', {}))",
        -fuso * 3600, kDayZero, HoursModifier(fuso));
}

// Written as in the schema's index definitions, so that the engine matches them.
std::string DepartureKeySql() { return DepartureKeyOf("cs."); }

std::string ArrivalKeySql() { return ArrivalKeyOf("cs."); }

std::optional<TimeMode> TimeModeFromText(std::string_view text) {
    if (text == "fuso") return TimeMode::Fuso;
    if (text == "aerodromo") return TimeMode::Aerodromo;
    return std::nullopt;
}

const char* TimeModeText(TimeMode mode) {
    return mode == TimeMode::Aerodromo ? "aerodromo" : "fuso";
}

sys_days TimeView::OffsetDate() const {
    if (date) return *date;
    return floor<days>(system_clock::now() - hours(fuso));
}

std::string TimeModeStatusText(const TimeView& view) {
    if (view.mode == TimeMode::Aerodromo) return "Hora local: aeródromo";
    return "Hora local: " + TimeModeShortText(view);
}

std::string TimeModeShortText(const TimeView& view) {
    if (view.mode == TimeMode::Aerodromo) return TimeModeStatusText(view);
    // U+2212 MINUS SIGN, as a clock's offset is written.
    if (view.fuso == 0) return "UTC";
    return fmt::format("UTC{}{}", view.fuso > 0 ? "\u2212" : "+", std::abs(view.fuso));
}

bool SameTimes(const TimeView& a, const TimeView& b) {
    if (a.mode != b.mode) return false;
    return a.mode == TimeMode::Aerodromo || a.fuso == b.fuso;
}

std::string StaleTimesText(const TimeView& shown, const TimeView& now) {
    const auto name = [](const TimeView& v) {
        return v.mode == TimeMode::Aerodromo ? std::string("hora de cada aeródromo")
                                             : TimeModeShortText(v);
    };
    return "Horários na tela em " + name(shown) + ": consulte de novo para vê-los em " + name(now);
}

std::string AerodromeToolTip(std::string_view code, const TimeView& view) {
    const Aerodrome* a = FindAerodrome(code);
    const auto offset =
        a ? ZoneOffset(a->fuso, view.OffsetDate() + hours(12)) : std::optional<int>();
    std::string tip = a ? a->nome : std::string(code);
    if (offset)
        tip += fmt::format("\n{} (UTC{})", a->fuso, OffsetText(*offset));
    else
        tip += fmt::format("\nsem fuso conhecido: hora no fuso {}", view.fuso);
    return tip;
}

void RegisterTimeFunctions(sqlite3* db) {
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (int argc : {2, 3}) {
        Check(db, sqlite3_create_function(db, "rpl_hhmm", argc, flags, nullptr, HhMm, nullptr,
                                          nullptr));
        Check(db, sqlite3_create_function(db, "rpl_shift", argc, flags, nullptr, Shift, nullptr,
                                          nullptr));
        Check(db, sqlite3_create_function(db, "rpl_hhmm_strict", argc, flags, nullptr, HhMmStrict,
                                          nullptr, nullptr));
    }
    Check(db, sqlite3_create_function(db, "rpl_voa", 4, flags, nullptr, Voa, nullptr, nullptr));
    Check(db, sqlite3_create_function(db, "rpl_off", 1, SQLITE_UTF8, nullptr, NoProjection, nullptr,
                                      nullptr));
}

Projection::Projection(const Store& store, const TimeView& view)
    : view_(view), db_(store.Handle()), offsetDate_(view.OffsetDate()) {
    if (view_.mode == TimeMode::Aerodromo)
        Check(db_,
              sqlite3_create_function(db_, "rpl_off", 1, SQLITE_UTF8, const_cast<Projection*>(this),
                                      ProjectionAccess::Off, nullptr, nullptr));
}

Projection::~Projection() {
    if (view_.mode == TimeMode::Aerodromo)
        sqlite3_create_function(db_, "rpl_off", 1, SQLITE_UTF8, nullptr, NoProjection, nullptr,
                                nullptr);
}

int Projection::OffsetOf(std::string_view icao, bool* known) const {
    std::optional<int> offset;
    if (const Aerodrome* a = FindAerodrome(icao)) {
        auto it = byZone_.find(a->fuso);
        if (it == byZone_.end())
            it = byZone_.emplace(a->fuso, ZoneOffset(a->fuso, offsetDate_ + hours(12))).first;
        offset = it->second;
    }
    if (known) *known = offset.has_value();
    return offset.value_or(FusoOffset());
}

std::optional<std::vector<std::string>> Projection::LocalOrderRanges(std::string_view key) const {
    if (view_.mode != TimeMode::Fuso) return std::nullopt;
    // Local midnight is this hour in UTC; the key's "+0 hours" and the local time's modifier
    // both carry 24:00 and fractions of a second over the same way.
    const int midnight = ((view_.fuso % 24) + 24) % 24;
    std::vector<std::string> ranges = {fmt::format("{} IS NULL", key),
                                       fmt::format("{} >= '{:02d}:00'", key, midnight)};
    if (midnight != 0) ranges.push_back(fmt::format("{} < '{:02d}:00'", key, midnight));
    return ranges;
}

std::string Projection::OffsetSql(std::string_view icaoColumn) const {
    return fmt::format("rpl_off({})", icaoColumn);
}

std::string Projection::ShownOffsetSql(std::string_view icaoColumn) const {
    return view_.mode == TimeMode::Fuso ? std::to_string(FusoOffset()) : OffsetSql(icaoColumn);
}

std::string Projection::Departure() const {
    if (view_.mode == TimeMode::Fuso) return LocalTimeSql("cs.eobt", view_.fuso);
    return fmt::format("rpl_hhmm({}, cs.eobt)", OffsetSql("cs.dep"));
}

std::string Projection::Arrival() const {
    if (view_.mode == TimeMode::Fuso) return LocalArrivalSql(view_.fuso);
    return fmt::format("rpl_hhmm({}, cs.eobt, cs.eet)", OffsetSql("cs.dest"));
}

std::string Projection::AtAerodrome(std::string_view column, std::string_view code) const {
    if (view_.mode == TimeMode::Fuso) return LocalTimeSql(column, view_.fuso);
    return fmt::format("rpl_hhmm({}, {})", OffsetOf(code), column);
}

std::string Projection::OperatesByDeparture() const {
    if (!view_.date) return "1";
    const std::string offset =
        view_.mode == TimeMode::Fuso ? std::to_string(FusoOffset()) : OffsetSql("cs.dep");
    return fmt::format("rpl_voa(cs.desde, cs.ate, cs.dias, {} - rpl_shift({}, cs.eobt))",
                       view_.date->time_since_epoch().count(), offset);
}

std::string Projection::OperatesAt(std::string_view column, std::string_view code) const {
    if (!view_.date) return "1";
    const int offset = view_.mode == TimeMode::Fuso ? FusoOffset() : OffsetOf(code);
    return fmt::format("rpl_voa(cs.desde, cs.ate, cs.dias, {} - rpl_shift({}, {}))",
                       view_.date->time_since_epoch().count(), offset, column);
}

std::string Projection::WeekdayAt(std::string_view column, std::string_view code,
                                  int weekday) const {
    if (view_.mode == TimeMode::Fuso) return fmt::format("instr(cs.dias, '{}') > 0", weekday);
    // The UTC day of departure is the local day less the days the time at the aerodrome
    // lies after it.
    return fmt::format("instr(cs.dias, (({} - rpl_shift({}, {})) % 7 + 7) % 7 + 1) > 0",
                       weekday - 1, OffsetOf(code), column);
}

}  // namespace rpl
