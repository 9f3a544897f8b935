/*
 * Walks UTF-8 text by characters, to count them or to copy a limited number in capitals. Both
 * functions step with CharBytes, which judges length from the lead byte alone, so counting and
 * cutting agree even on malformed text.
 */
#include "core/text/edit_text.h"

#include <algorithm>

#include "core/text/ascii.h"

namespace rpl {
namespace {

// The bytes of the character that begins at s[i] (a stray byte is one character).
std::size_t CharBytes(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t len = b < 0x80           ? 1
                            : (b >> 5) == 0x6  ? 2
                            : (b >> 4) == 0xE  ? 3
                            : (b >> 3) == 0x1E ? 4
                                               : 1;
    // Clamped to the bytes left, so a cut sequence at the end counts as one character and a length
    // of 2 guarantees that s[i + 1] exists.
    return std::min(len, s.size() - i);
}

}  // namespace

std::size_t EditLength(std::string_view s) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); i += CharBytes(s, i)) ++chars;
    return chars;
}

std::string EditText(std::string_view s, std::size_t maxChars) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size() && chars < maxChars; ++chars) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t len = CharBytes(s, i);
        if (len == 1) {
            out.push_back(ToUpper(s[i]));
        } else if (len == 2 && b == 0xC3) {
            // U+00E0..U+00FE (but U+00F7, the division sign) have their capital 0x20 below.
            auto c2 = static_cast<unsigned char>(s[i + 1]);
            // C3 A9 becomes C3 89. BF (U+00FF) stays, since its capital U+0178 lies outside this
            // block.
            if (c2 >= 0xA0 && c2 <= 0xBE && c2 != 0xB7) c2 = static_cast<unsigned char>(c2 - 0x20);
            out.push_back(static_cast<char>(b));
            out.push_back(static_cast<char>(c2));
        } else {
            out.append(s.substr(i, len));
        }
        i += len;
    }
    return out;
}

}  // namespace rpl
