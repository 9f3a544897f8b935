#include "core/queries/projection.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include <array>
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

// Every "HH:MM" of a day, each ended with a zero: a result that points into them is neither
// copied nor freed (three a row of every search, each an allocation on a reading thread).
constexpr auto kMinuteTexts = [] {
    std::array<std::array<char, 6>, 24 * 60> texts{};
    for (int t = 0; t < 24 * 60; ++t)
        texts[static_cast<std::size_t>(t)] = {
            static_cast<char>('0' + t / 600),     static_cast<char>('0' + t / 60 % 10), ':',
            static_cast<char>('0' + t % 60 / 10), static_cast<char>('0' + t % 10),      '\0'};
    return texts;
}();

void HhMm(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    long long sum = 0;
    if (!SumArguments(argc, argv, sum)) return sqlite3_result_null(ctx);
    const long long t = sum - FloorDiv(sum, kDay) * kDay;
    sqlite3_result_text(ctx, kMinuteTexts[static_cast<std::size_t>(t / 60)].data(), 5,
                        SQLITE_STATIC);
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

void Secs(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    long long sum = 0;
    for (int i = 0; i < argc; ++i) {
        long long s = 0;
        if (!StoredSeconds(argv[i], s)) return sqlite3_result_null(ctx);
        sum += s;
    }
    sqlite3_result_int64(ctx, sum);
}

}  // namespace

struct ProjectionAccess {
    // The flight's UTC day of departure for the view's date, read at the anchor by the event
    // `at` seconds after the day's start; nothing where the row holds no time.
    static std::optional<sys_days> DayOf(const Projection& p, sqlite3_value** argv,
                                         bool* operates = nullptr) {
        if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return std::nullopt;
        const Projection::Place& place = p.PlaceOf(TextOf(argv[0]));
        const seconds at(sqlite3_value_int64(argv[1]));
        const std::string_view desde = TextOf(argv[2]), ate = TextOf(argv[3]),
                               dias = TextOf(argv[4]);
        const sys_days first = ceil<days>(place.start - at);
        // A day of 25 hours holds the event twice: with a date, the day that operates.
        for (sys_days d = first; sys_seconds(d) + at < place.end; d += days(1))
            if (!p.view_.date || OperatesOn(desde, ate, dias, d)) {
                if (operates) *operates = true;
                return d;
            }
        if (operates) *operates = false;
        return first;
    }

    // rpl_off(anchor, show, anchorSecs, showSecs, desde, ate, dias)
    static void Off(sqlite3_context* ctx, int, sqlite3_value** argv) {
        const auto* p = static_cast<const Projection*>(sqlite3_user_data(ctx));
        sqlite3_value* anchorArgs[] = {argv[0], argv[2], argv[4], argv[5], argv[6]};
        const auto day = DayOf(*p, anchorArgs);
        if (!day || sqlite3_value_type(argv[3]) == SQLITE_NULL) return sqlite3_result_null(ctx);
        const sys_seconds at = sys_seconds(*day) + seconds(sqlite3_value_int64(argv[3]));
        sqlite3_result_int(ctx, p->PlaceOf(TextOf(argv[1])).clock.OffsetAt(at));
    }

    // rpl_voa_at(anchor, anchorSecs, desde, ate, dias)
    static void VoaAt(sqlite3_context* ctx, int, sqlite3_value** argv) {
        const auto* p = static_cast<const Projection*>(sqlite3_user_data(ctx));
        bool operates = true;  // a row without a readable time is not left out for it
        DayOf(*p, argv, &operates);
        sqlite3_result_int(ctx, operates);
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
    for (int argc : {1, 2})
        Check(db, sqlite3_create_function(db, "rpl_secs", argc, flags, nullptr, Secs, nullptr,
                                          nullptr));
    Check(db, sqlite3_create_function(db, "rpl_voa", 4, flags, nullptr, Voa, nullptr, nullptr));
    for (const auto& [name, argc] : {std::pair{"rpl_off", 7}, {"rpl_voa_at", 5}})
        Check(db, sqlite3_create_function(db, name, argc, SQLITE_UTF8, nullptr, NoProjection,
                                          nullptr, nullptr));
}

Projection::Projection(const Store& store, const TimeView& view)
    : view_(view), db_(store.Handle()), offsetDate_(view.OffsetDate()) {
    if (view_.mode != TimeMode::Aerodromo) return;
    auto* self = const_cast<Projection*>(this);
    Check(db_, sqlite3_create_function(db_, "rpl_off", 7, SQLITE_UTF8, self, ProjectionAccess::Off,
                                       nullptr, nullptr));
    Check(db_, sqlite3_create_function(db_, "rpl_voa_at", 5, SQLITE_UTF8, self,
                                       ProjectionAccess::VoaAt, nullptr, nullptr));
}

Projection::~Projection() {
    if (view_.mode != TimeMode::Aerodromo) return;
    for (const auto& [name, argc] : {std::pair{"rpl_off", 7}, {"rpl_voa_at", 5}})
        sqlite3_create_function(db_, name, argc, SQLITE_UTF8, nullptr, NoProjection, nullptr,
                                nullptr);
}

const Projection::Place& Projection::PlaceOf(std::string_view icao) const {
    // Codes of other lengths share one slot: none is an aerodrome, all are shown at Fuso.
    const std::uint32_t key = icao.size() == 4 ? Pack(icao) : 0;
    auto it = byCode_.find(key);
    if (it == byCode_.end()) {
        const LocalClock clock =
            AerodromeClock(icao.size() == 4 ? icao : std::string_view(), true, view_.fuso);
        it = byCode_
                 .emplace(key, Place{clock, clock.Midnight(offsetDate_),
                                     clock.Midnight(offsetDate_ + days(1))})
                 .first;
    }
    return it->second;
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

std::optional<std::vector<std::string>> Projection::LocalOrderHours(std::string_view key) const {
    if (view_.mode != TimeMode::Fuso) return std::nullopt;
    const int midnight = ((view_.fuso % 24) + 24) % 24;
    std::vector<std::string> ranges = {fmt::format("{} IS NULL", key)};
    for (int i = 0; i < 24; ++i) {
        const int h = (midnight + i) % 24;
        // The first and the last hour of the text's own order are open at their ends.
        std::string range;
        if (h > 0) range = fmt::format("{} >= '{:02d}:00'", key, h);
        if (h < 23)
            range += fmt::format("{}{} < '{:02d}:00'", range.empty() ? "" : " AND ", key, h + 1);
        ranges.push_back(std::move(range));
    }
    return ranges;
}

std::optional<std::vector<std::string>> Projection::LocalOrderSpans(
    std::string_view key, std::span<const std::pair<int, int>> spans) const {
    if (view_.mode != TimeMode::Fuso) return std::nullopt;
    // The key is the local time of day moved by whole hours: its minutes are the local ones.
    const int shift = ((view_.fuso % 24) + 24) % 24 * 60;
    std::vector<std::string> ranges = {fmt::format("{} IS NULL", key)};
    const auto add = [&](int first, int last) {
        ranges.push_back(fmt::format("{} BETWEEN '{:02d}:{:02d}' AND '{:02d}:{:02d}'", key,
                                     first / 60, first % 60, last / 60, last % 60));
    };
    for (const auto& [first, last] : spans) {
        const int from = first + shift, to = last + shift;
        if (to < 1440)
            add(from, to);
        else if (from >= 1440)
            add(from - 1440, to - 1440);
        else {
            add(from, 1439);
            add(0, to - 1440);
        }
    }
    return ranges;
}

std::string Projection::OffsetSql(std::string_view anchor, std::string_view show,
                                  std::string_view anchorSecs, std::string_view showSecs) const {
    return fmt::format("rpl_off({}, {}, {}, {}, cs.desde, cs.ate, cs.dias)", anchor, show,
                       anchorSecs, showSecs);
}

std::string Projection::ShownOffsetSql(std::string_view icaoColumn) const {
    if (view_.mode == TimeMode::Fuso) return std::to_string(FusoOffset());
    // The departure's instant, or the arrival's after it, on the day read at the departure.
    const char* eobt = "rpl_secs(cs.eobt)";
    return OffsetSql("cs.dep", icaoColumn, eobt,
                     icaoColumn == "cs.dest" ? "rpl_secs(cs.eobt, cs.eet)" : eobt);
}

int Projection::OffsetAt(std::string_view icao, sys_seconds at) const {
    if (view_.mode == TimeMode::Fuso) return FusoOffset();
    return PlaceOf(icao).clock.OffsetAt(at);
}

std::string Projection::Departure() const {
    if (view_.mode == TimeMode::Fuso) return LocalTimeSql("cs.eobt", view_.fuso);
    const char* eobt = "rpl_secs(cs.eobt)";
    return fmt::format("rpl_hhmm({}, cs.eobt)", OffsetSql("cs.dep", "cs.dep", eobt, eobt));
}

std::string Projection::Arrival() const {
    if (view_.mode == TimeMode::Fuso) return LocalArrivalSql(view_.fuso);
    // The arrival of the departure on the view's date, at the destination's offset then.
    return fmt::format(
        "rpl_hhmm({}, cs.eobt, cs.eet)",
        OffsetSql("cs.dep", "cs.dest", "rpl_secs(cs.eobt)", "rpl_secs(cs.eobt, cs.eet)"));
}

std::string Projection::AtAerodrome(std::string_view column, std::string_view code) const {
    if (view_.mode == TimeMode::Fuso) return LocalTimeSql(column, view_.fuso);
    const std::string secs = fmt::format("rpl_secs({})", column);
    return fmt::format("rpl_hhmm({}, {})", OffsetSql(code, code, secs, secs), column);
}

std::string Projection::OperatesByDeparture() const {
    if (!view_.date) return "1";
    if (view_.mode == TimeMode::Aerodromo)
        return "rpl_voa_at(cs.dep, rpl_secs(cs.eobt), cs.desde, cs.ate, cs.dias)";
    return fmt::format("rpl_voa(cs.desde, cs.ate, cs.dias, {} - rpl_shift({}, cs.eobt))",
                       view_.date->time_since_epoch().count(), FusoOffset());
}

std::string Projection::OperatesAt(std::string_view column, std::string_view code) const {
    if (!view_.date) return "1";
    if (view_.mode == TimeMode::Aerodromo)
        return fmt::format("rpl_voa_at({}, rpl_secs({}), cs.desde, cs.ate, cs.dias)", code, column);
    return fmt::format("rpl_voa(cs.desde, cs.ate, cs.dias, {} - rpl_shift({}, {}))",
                       view_.date->time_since_epoch().count(), FusoOffset(), column);
}

std::string Projection::WeekdayAt(std::string_view column, std::string_view code,
                                  int weekday) const {
    if (view_.mode == TimeMode::Fuso) return fmt::format("instr(cs.dias, '{}') > 0", weekday);
    // The UTC day of departure is the local day less the days the time at the aerodrome
    // lies after it.
    const std::string secs = fmt::format("rpl_secs({})", column);
    return fmt::format("instr(cs.dias, (({} - rpl_shift({}, {})) % 7 + 7) % 7 + 1) > 0",
                       weekday - 1, OffsetSql(code, code, secs, secs), column);
}

}  // namespace rpl
