// The line that names, on the printed report's title band, what the printed rows are: an
// aerodrome's timetable or one of the searches.
#pragma once

#include <string>

#include "core/queries/projection.h"
#include "core/queries/searches.h"
#include "core/queries/timetable.h"

namespace rpl {

// "Aeródromo: SBSP - Sao Paulo Congonhas Airport": the code, the aerodrome's name where the
// aerodrome data know the code, then the filters that narrowed the table (the day, the airline,
// the type).
std::string TimetableTitle(const TimetableInput& input);

// "Pesquisa por voo: GLO1757", "Pesquisa por origem - destino: SBSP - SBRJ" and so on.
std::string SearchTitle(const SearchInput& input);

// Which time the printed times are in, on the report's banner: "voos regulares em hora local
// (UTC−3)", or in each aerodrome's own.
std::string ReportTimeNote(const TimeView& view);

inline constexpr const char* kDrawTitle = "Sorteio de voo";
inline constexpr const char* kPlanTitle = "Planejar";

}  // namespace rpl
