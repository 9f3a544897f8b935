// For the build tools that compile data into the program: bytes as C++ string literals.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

namespace rpl::tools {

// A C++ string literal of any bytes: octal escapes always of three digits, so that no digit
// after one is read into it.
inline std::string Literal(std::string_view bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
            out.push_back(static_cast<char>(c));
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        }
    }
    return out + "\"";
}

// Many bytes as adjacent literals, one line each, which the compiler joins into one.
inline void WriteLiterals(std::ostream& out, std::string_view bytes) {
    constexpr std::size_t kLine = 48;
    for (std::size_t at = 0; at < bytes.size(); at += kLine)
        out << "    " << Literal(bytes.substr(at, kLine)) << '\n';
}

}  // namespace rpl::tools
