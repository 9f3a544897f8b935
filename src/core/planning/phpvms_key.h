// The key under which phpVMS 7's importer finds a flight of its schedule: airline, flight
// number, route code and route leg, the two codes at most 5 characters each (its flights table
// holds no more). Rows sharing a number (the legs of a flight, its lines for other days) must
// not overwrite each other, and the same flight must keep its key from one weekly edition to
// the next, whose validity dates all change.
//
// route_code is the days of operation: the weekday digits when there are five or fewer ("45"),
// else "X" and the days it does not fly ("X6" every day but Saturday, "X" every day); "0" for
// none. route_leg is the UTC departure "HHMM". Of rows of one number with the same days and
// departure (two legs at one time, or a line written twice), the later in the file gets a
// letter after the time ("0925A", "0925B" …), and past the letters a serial.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

namespace rpl {

inline constexpr std::size_t kPhpVmsCodeMax = 5;

struct PhpVmsKey {
    std::string routeCode, routeLeg;
};

// "45" -> "45", "123457" -> "X6", "1234567" -> "X", "" -> "0".
std::string PhpVmsRouteCode(std::string_view dayDigits);

// Hands out the keys of one file in its order, so that no two rows share one.
class PhpVmsKeys {
  public:
    PhpVmsKey Next(std::string_view airline, std::string_view number, std::string_view dayDigits,
                   int departureUtcMinutes);

  private:
    // Hashes of the keys given; a rare clash of two hashes only moves a row to a letter.
    std::unordered_set<std::uint64_t> used_;
};

}  // namespace rpl
