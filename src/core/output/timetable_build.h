// The timetable build: the timetable of every arrival aerodrome of `cs`, appended to the table
// `timetable`, with `hora` left as filling each aerodrome in turn would leave it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/store/result_set.h"
#include "core/store/store.h"

namespace rpl {

struct TimetableBuild {
    std::size_t aerodromes = 0;       // rows of the aerodrome list, short codes included
    std::size_t rowsAppended = 0;     // rows added to `timetable`
    std::optional<std::string> last;  // the last aerodrome whose timetable was built
    ResultSet lastTimetable;          // its timetable, as the timetable page shows it
};

// Aerodromes are the distinct `dest` values in ascending order; codes of fewer than four
// characters are listed but get no timetable. Rows already in `timetable` stay. The whole build
// is one transaction: it adds a complete set or nothing.
TimetableBuild BuildAllTimetables(Store& store, int fuso);

// Label17: "Número de registros encontrados :N"
std::string AerodromeCountText(std::size_t count);
// Label5 after a build: "Número de vôos encontrados :N"
std::string BuildFoundText(std::size_t count);

}  // namespace rpl
