// The aerodrome timetable: the refusals of the build, FillHora (each flight's time at the
// aerodrome written into cs.hora), the timetable query with its weekday and airline/type
// filters, and the grid layout of its result.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/queries/searches.h"
#include "core/store/result_set.h"
#include "core/store/store.h"

namespace rpl {

// The items of radiogroup1, by index: a weekday (its digit in dias is index + 1) or all days.
enum class TimetableDay : int { Seg = 0, Ter, Qua, Qui, Sex, Sab, Dom, All };

// "SEG" … "DOM", "ALL", in the order of the indexes.
std::span<const char* const> TimetableDayItems();
// The item of that text ("SEG" … "ALL", exact), or nothing.
std::optional<TimetableDay> TimetableDayFromText(std::string_view text);

struct TimetableInput {
    std::string code;     // Edit4: the aerodrome
    std::string airline;  // Edit9: part of the airline code, applied only with All
    std::string type;     // Edit8: part of the aircraft type, applied only with All
    TimetableDay day = TimetableDay::All;
    bool whole = false;  // the result ends with rota_completa and obs_completa
};

inline constexpr const char* kNoAerodromeText =
    "ERRO - Voce deve com ICAO da localidade.\nex: SBCT  SBSP  SBEG";
inline constexpr const char* kUnknownAerodromeText = "Localizador não existe";

// The refusal of the build that needs no store (an empty code), or nothing. Run it first, as
// CheckSearch for a search; the focus goes to Edit4 (InputField::First).
std::optional<Refusal> CheckTimetable(const TimetableInput& input);
// Then the refusal of a code that is no flight's destination, or nothing when the build may run.
std::optional<Refusal> CheckTimetableAerodrome(const Store& store, std::string_view code);

// Writes into hora, for every flight from or to `code`, its time there: eobt when it departs
// from the code (also when it returns there), else eobt + eet. No other row is touched, and only
// rows whose hora differs are written; a fill of the same code on flights unchanged since its
// last one writes nothing and takes no write lock.
void FillHora(Store& store, std::string_view code);

// The timetable of the aerodrome: Horario (the local time there: the departure for a flight
// from it, else the arrival, as FillHora writes hora), dep, dest, voo, tipo, rota, vel, fl, obs,
// dias, desde, ate, eobt (local), eet; by Horario. In aerodromo mode Horario is local at the
// aerodrome, eobt at the departure's, and a weekday is the local day there; with a date, only
// the flights listed there on that local day.
ResultSet RunTimetable(const Store& store, const TimetableInput& input, const TimeView& view);
// The timetable's statement (?1 the code); the input and the projection must outlive it.
SearchStatement TimetableSql(const Store& store, const TimetableInput& input,
                             const Projection& projection);
// The same rows into `into` as they come, `batch` called between (Store::QueryInto).
void StreamTimetable(const Store& store, const TimetableInput& input, const TimeView& view,
                     ResultSet& into, const std::function<void()>& batch);
// The same rows handed to `chunks` a chunk at a time in their order: a busy aerodrome's as they
// are read (FetchInChunks, as `how` says), any other whole in one chunk. With `texts`, a busy
// aerodrome's are made into text by it and written through it instead, where they can be
// (WriteSortedInOnePass).
void TimetableInChunks(const Store& store, const TimetableInput& input, const TimeView& view,
                       const RowChunks& chunks, ChunkedFetch how = {},
                       const RowTexts* texts = nullptr);

// The fourteen grid columns of the timetable; with `whole`, the two whole texts after them.
std::span<const GridColumn> TimetableLayout(bool whole = false);

}  // namespace rpl
