// SQL functions that show a flight's stored fields as a pilot reads them, so that a paged result
// reads them with its rows:
//   rpl_dias_nomes(dias, shift)     "seg ter qua": the days, each moved by shift days
//   rpl_validade(desde, ate, shift) "25/06 a 01/07/2026", "25/06/2026 até nova ordem"
//   rpl_apos(eobt, desde, ate, dias, earliest, latest)  the first departure (Unix seconds, UTC)
//       from `earliest` to `latest` on a day the flight operates; NULL when there is none
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

struct sqlite3;

namespace rpl {

void RegisterFlightTextFunctions(sqlite3* db);

// rpl_apos's rule in C++: the first departure of a flight leaving at `eobt` (stored time of
// day, UTC) from `earliest` to `latest` on a day it operates.
std::optional<std::chrono::sys_seconds> FirstDepartureBetween(
    std::string_view eobt, std::string_view desde, std::string_view ate, std::string_view dias,
    std::chrono::sys_seconds earliest, std::chrono::sys_seconds latest);

}  // namespace rpl
