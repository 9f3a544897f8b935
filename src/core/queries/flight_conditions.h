// The criteria a pilot puts on flights (airline, aerodromes, type, elapsed time, distance, route
// word), each an SQL condition on cs with its bound parameters, combined with AND. The draw and
// the combined search build their statements from the same criteria.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/store.h"

namespace rpl {

class FlightConditions {
  public:
    // voo begins with the code ("%" keeps its pattern meaning, "_" stands for itself).
    void Airline(std::string_view code);
    // The column (cs.dep, cs.dest) is one of the codes, exactly.
    void AerodromeIn(std::string_view column, const std::vector<std::string>& codes);
    // tipo contains the text (the type search's pattern).
    void TypeContains(std::string_view text);
    // The stored elapsed time at least / at most so many minutes.
    void EetAtLeast(int minutes);
    void EetAtMost(int minutes);
    // The great-circle distance at most so many NM; a flight with an unknown end is out.
    void DistanceAtMost(std::int64_t nm);
    // The whole route contains the text; the route words narrow the flights read where they can.
    void RouteContains(const Store& store, std::string_view text);
    // Any other condition, with its parameters in the order of its "?".
    void Add(std::string condition, Params params = {});

    bool empty() const { return terms_.empty(); }
    // The conditions joined by AND; "1" when there is none.
    std::string Sql() const;
    const Params& params() const { return params_; }

  private:
    std::vector<std::string> terms_;
    Params params_;
};

// The great-circle distance of the flight in whole NM, NULL when an end is unknown.
std::string DistanceNmSql();

}  // namespace rpl
