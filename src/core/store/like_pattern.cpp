/*
 * Puts a backslash before each backslash and underscore and copies the rest, so A_1% becomes
 * A\_1%.
 */
#include "core/store/like_pattern.h"

namespace rpl {

std::string LikePattern(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    for (char c : text) {
        if (c == '\\' || c == '_') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

std::string ContainsPattern(std::string_view text) { return "%" + LikePattern(text) + "%"; }

}  // namespace rpl
