/*
 * Converts text between Windows-1252 bytes and UTF-8, using code points as the middle step. Both
 * directions return pure ASCII unchanged; past that, one goes byte by byte through kHigh and
 * AppendUtf8, the other character by character through DecodeUtf8 and ByteOf. DecodeUtf8 reports
 * bad input as length 0, which the validity check turns into false and the conversion into one raw
 * byte copied.
 */
#include "core/text/cp1252.h"

#include <array>
#include <cstdint>

namespace rpl {
namespace {

// 0x80..0x9F; the rest of Windows-1252 is Latin-1. Undefined bytes keep their C1 code point.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Three bytes are enough here, as callers pass only kHigh entries or single bytes. U+20AC becomes
// E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

int ByteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    // U+0081 sits at index 1 and returns to byte 0x81; U+0080 is not in the table, so it yields
    // -1.
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c) return static_cast<int>(0x80 + i);
    return -1;
}

}  // namespace

bool IsAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    if (IsAscii(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (unsigned char b : bytes) {
        if (b < 0x80)
            out.push_back(static_cast<char>(b));
        else if (b < 0xA0)
            AppendUtf8(out, kHigh[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
    return out;
}

std::size_t DecodeUtf8(std::string_view s, char32_t& c) {
    if (s.empty()) return 0;
    const auto b = static_cast<unsigned char>(s[0]);
    const std::size_t len = b < 0x80           ? 1
                            : (b >> 5) == 0x6  ? 2
                            : (b >> 4) == 0xE  ? 3
                            : (b >> 3) == 0x1E ? 4
                                               : 0;
    // A continuation byte in lead position has length 0, and a sequence cut by the end of the text
    // stops here before s[k] could read past it.
    if (len == 0 || len > s.size()) return 0;
    c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        const auto cb = static_cast<unsigned char>(s[k]);
        if ((cb & 0xC0) != 0x80) return 0;
        c = (c << 6) | (cb & 0x3F);
    }
    // The shortest form only: C0 AF is no other way to write "/".
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // Indexed by length, so slot 0 is never read. On this failure c has already been overwritten;
    // callers must go by the returned length.
    if (c < kLeast[len] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
    return len;
}

bool IsValidUtf8(std::string_view s) {
    char32_t c = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = DecodeUtf8(s.substr(i), c);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string Utf8ToCp1252(std::string_view s) {
    if (IsAscii(s)) return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t c = 0;
        const std::size_t len = DecodeUtf8(s.substr(i), c);
        if (len == 0) {
            // Only one byte is consumed, so decoding resumes at the next: E9 20 at the end gives
            // E9, then a space.
            out.push_back(s[i]);
            ++i;
            continue;
        }
        const int byte = ByteOf(c);
        out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
        i += len;
    }
    return out;
}

}  // namespace rpl
