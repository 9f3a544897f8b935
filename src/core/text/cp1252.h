// Windows-1252 <-> UTF-8. Carrier files, the settings file and the timetable file are
// Windows-1252; the store and the window hold UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rpl {

// Every byte converts; the five bytes Windows-1252 leaves undefined map to U+0081 ... U+009D.
std::string Cp1252ToUtf8(std::string_view bytes);

// Characters without a Windows-1252 byte become '?'; bytes that are not UTF-8 (overlong forms,
// surrogates, code points past U+10FFFF, cut sequences included) are taken as Windows-1252
// bytes one by one, so that nothing is dropped and nothing turns into another character.
std::string Utf8ToCp1252(std::string_view utf8);

// The length of the UTF-8 character at the start of text (1 to 4) with its code point in c;
// 0 when the bytes there are not the shortest form of a scalar value.
std::size_t DecodeUtf8(std::string_view text, char32_t& c);
bool IsValidUtf8(std::string_view text);

// True when the text is plain ASCII (then both conversions are the identity).
bool IsAscii(std::string_view text);

}  // namespace rpl
