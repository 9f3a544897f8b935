// Windows-1252 <-> UTF-8. Carrier files, the settings file and the timetable file are
// Windows-1252; the store and the window hold UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace rpl {

// Every byte converts; the five bytes Windows-1252 leaves undefined map to U+0081 ... U+009D.
std::string Cp1252ToUtf8(std::string_view bytes);

// Characters without a Windows-1252 byte become '?'; invalid UTF-8 bytes are taken as
// Windows-1252 bytes so that nothing is dropped.
std::string Utf8ToCp1252(std::string_view utf8);

// True when the text is plain ASCII (then both conversions are the identity).
bool IsAscii(std::string_view text);

}  // namespace rpl
