// The rules of the window's edits, shared with the CLI: forced capitals and a length limit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rpl {

// Length limits of the entry edits, in characters.
inline constexpr std::size_t kFlightNumberMax = 7;  // Edit1
inline constexpr std::size_t kIcaoMax = 4;          // Edit2, Edit3, Edit4
inline constexpr std::size_t kAircraftTypeMax = 5;  // Edit6, Edit8
inline constexpr std::size_t kRouteMax = 10;        // Edit7
inline constexpr std::size_t kAirlineMax = 3;       // Edit9, Edit10
inline constexpr std::size_t kFusoMax = 3;          // Edit5: a sign and two digits

// Upper case (ASCII and Latin-1 letters) and cut to at most maxChars characters of UTF-8 text.
std::string EditText(std::string_view utf8, std::size_t maxChars);
// The characters of UTF-8 text as EditText counts them.
std::size_t EditLength(std::string_view utf8);

}  // namespace rpl
