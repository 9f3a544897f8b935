// The pattern rule of user text in a search: "%" is the only wildcard; every other character
// stands for itself. The pattern is bound as the operand of LIKE, never written into a statement.
#pragma once

#include <string>
#include <string_view>

namespace rpl {

// Yields the operand of `LIKE ? ESCAPE '\'`.
std::string LikePattern(std::string_view text);
// "%" + text + "%": the text anywhere.
std::string ContainsPattern(std::string_view text);
// The escape clause that goes with both.
inline constexpr const char* kLikeEscape = " ESCAPE '\\'";

}  // namespace rpl
