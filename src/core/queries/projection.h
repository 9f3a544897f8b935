// The local-time projection: SQL expressions that turn the stored UTC times into local "hh:mm"
// texts. Fuso (whole hours behind UTC) is an integer and is
// written into the statement; user text never is.
//
// Beside the single offset, a second time mode shows each time in its aerodrome's zone (the
// tz database, daylight saving included), and a date keeps only the flights that operate on it.
// The zone offsets are worked out once per zone for the date of a query; per row the engine
// does a table look-up and integer arithmetic on the stored text (functions registered below).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/aerodromes/local_time.h"

struct sqlite3;

namespace rpl {

class Store;

// The stored time minus Fuso hours, as "hh:mm", wrapping around midnight.
std::string LocalTimeSql(std::string_view column, int fuso);
// The stored duration as "hh:mm", unshifted.
std::string DurationSql(std::string_view column);
// eobt + eet minus Fuso hours, as "hh:mm" (the arrival time of day).
std::string LocalArrivalSql(int fuso);
// The sum eobt + eet as a stored date-time text (it may pass into the next day).
std::string ArrivalValueSql();

// The UTC time of day of a flight's departure and of its arrival, "HH:MM" (NULL where the local
// time is), as the indexes cs_dep_partida, cs_dest_chegada and cs_partida_tipo hold them: a
// statement that orders by one of these reads the index without a sort.
std::string DepartureKeySql();
std::string ArrivalKeySql();

// fuso: every time shifted by Fuso. aerodromo: each time local where it happens.
enum class TimeMode { Fuso, Aerodromo };
// "fuso", "aerodromo"; nothing for any other text.
std::optional<TimeMode> TimeModeFromText(std::string_view text);
const char* TimeModeText(TimeMode mode);

// How a query shows times and which flights it keeps.
struct TimeView {
    int fuso = 0;
    TimeMode mode = TimeMode::Fuso;
    // Only the flights that operate on this local date of departure (at a timetable's
    // aerodrome: of the departure or arrival there).
    std::optional<std::chrono::sys_days> date;

    // The plain view: one offset, every flight.
    TimeView(int fuso = 0) : fuso(fuso) {}  // NOLINT: an offset is a view
    TimeView(int fuso, TimeMode mode, std::optional<std::chrono::sys_days> date)
        : fuso(fuso), mode(mode), date(date) {}

    // The date whose offsets apply: `date`, else today at Fuso.
    std::chrono::sys_days OffsetDate() const;
};

// The status bar's note of the mode: "Hora local: UTC−3" (Fuso's offset) or "Hora local:
// aeródromo" (each aerodrome's).
std::string TimeModeStatusText(const TimeView& view);
// The same where the status bar is too narrow for it: the offset alone ("UTC−3"); the
// aerodromes' mode has no shorter form that still says what it is.
std::string TimeModeShortText(const TimeView& view);
// Whether two views show the same times (the date keeps flights, it moves no time).
bool SameTimes(const TimeView& a, const TimeView& b);
// The third panel's note when the times on screen were worked out in another view than the one
// in force now and cannot be worked out again: "Horários na tela em UTC−3: consulte de novo para
// vê-los em UTC−5".
std::string StaleTimesText(const TimeView& shown, const TimeView& now);
// A dep or dest cell's tool tip: the aerodrome's name and zone with its offset on the view's date,
// or that it has no known zone and is shown at Fuso.
std::string AerodromeToolTip(std::string_view code, const TimeView& view);

// Registers the pure functions every query may use, on a new connection:
//   rpl_hhmm(off, t [, t2])  "hh:mm" of t (+ t2) + off seconds, wrapping around midnight
//   rpl_hhmm_strict(off, t [, t2])  the same where strftime would give that text, else NULL
//   rpl_shift(off, t [, t2]) the day of t (+ t2) + off, counted from the stored day zero
//   rpl_voa(desde, ate, dias, day)  1 when the flight operates on that UTC day (OperatesOn)
//   rpl_secs(t [, t2])       the seconds of t (+ t2) since the stored day zero
void RegisterTimeFunctions(sqlite3* db);

// One query's projection. In aerodromo mode it registers, for as long as it lives (keep it alive
// until the query has run):
//   rpl_off(anchor, show, anchorSecs, showSecs, desde, ate, dias)  the offset in seconds of the
//     zone of `show` at the instant showSecs after the flight's UTC day of departure, that day
//     being the one on which the event anchorSecs after it happens on the view's date at
//     `anchor` (with a date, the one that operates then); Fuso's for an unknown aerodrome
//   rpl_voa_at(anchor, anchorSecs, desde, ate, dias)  1 when the flight operates on a day whose
//     event anchorSecs after its start happens on the view's date at `anchor`
// Each instant is taken with its zone's rules at that instant, so a day on which clocks change
// has its 23 or 25 hours. The seconds are those of rpl_secs.
class Projection {
  public:
    Projection(const Store& store, const TimeView& view);
    ~Projection();
    Projection(const Projection&) = delete;
    Projection& operator=(const Projection&) = delete;

    const TimeView& view() const { return view_; }

    // Local departure ("hh:mm"): eobt in the departure aerodrome's zone.
    std::string Departure() const;
    // Local arrival ("hh:mm"): eobt + eet in the destination's zone.
    std::string Arrival() const;
    // A stored time shown in the zone of one aerodrome (the timetable's Horario). `code` is the
    // SQL of the aerodrome's code, a bound parameter ("?1"), never its text.
    std::string AtAerodrome(std::string_view column, std::string_view code) const;
    // The flights that operate on the view's date, by their departure; "1" without a date.
    std::string OperatesByDeparture() const;
    // The same by the date of `column` (hora) at the aerodrome `code` (SQL, as above).
    std::string OperatesAt(std::string_view column, std::string_view code) const;
    // The timetable's weekday filter (1 = Monday) for the time at the aerodrome: in fuso mode
    // dias holds the digit; in aerodromo mode the local weekday of `column` there is the one.
    std::string WeekdayAt(std::string_view column, std::string_view code, int weekday) const;

    // In fuso mode the local time of day is the UTC one begun at the offset: the conditions on a
    // key (DepartureKeySql, ArrivalKeySql) whose rows, range after range and each range by key,
    // come in local order (the times shown empty first). Nothing in aerodromo mode, where each
    // aerodrome has an offset of its own. The first range is the rows without a key: order
    // them by linha alone.
    std::optional<std::vector<std::string>> LocalOrderRanges(std::string_view key) const;
    // The same rows in finer ranges of the same order: the one without a key, then an hour of
    // the key each, each with one lower and one upper bound at most (an index then reads that
    // hour alone).
    std::optional<std::vector<std::string>> LocalOrderHours(std::string_view key) const;
    // The same order kept to local times of day: the range without a key, then each span of
    // local minutes (first and last included; the spans in local order, none past 23:59) as
    // the key's range or two, where it passes UTC midnight. An index then seeks the first row of
    // a span instead of reading its way there.
    std::optional<std::vector<std::string>> LocalOrderSpans(
        std::string_view key, std::span<const std::pair<int, int>> spans) const;

    // The offset in seconds east of UTC that a time at the aerodrome of `icaoColumn` is shown
    // with, as an SQL expression: cs.dep's at the departure, cs.dest's at the arrival.
    std::string ShownOffsetSql(std::string_view icaoColumn) const;

    // The offset of an aerodrome's clock in the view's mode at an instant, in seconds east of
    // UTC; Fuso's when the aerodrome or its zone is unknown.
    int OffsetAt(std::string_view icao, std::chrono::sys_seconds at) const;

  private:
    // An aerodrome's clock and the span of the view's date on it.
    struct Place {
        LocalClock clock;
        std::chrono::sys_seconds start, end;
    };
    int FusoOffset() const { return -view_.fuso * 3600; }
    const Place& PlaceOf(std::string_view icao) const;
    // The offset SQL of `show`'s zone at showSecs, the day read at `anchor` by anchorSecs.
    std::string OffsetSql(std::string_view anchor, std::string_view show,
                          std::string_view anchorSecs, std::string_view showSecs) const;

    const TimeView view_;
    sqlite3* db_;
    std::chrono::sys_days offsetDate_;
    mutable std::unordered_map<std::uint32_t, Place> byCode_;

    friend struct ProjectionAccess;
};

}  // namespace rpl
