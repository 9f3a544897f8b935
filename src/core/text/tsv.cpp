/*
 * Escapes the characters that would break a tab-separated row, copying the stretches between them
 * as whole runs.
 */
#include "core/text/tsv.h"

namespace rpl {

void AppendEscapedTsv(std::string& out, std::string_view value) {
    std::size_t plain = 0;  // the start of the run not yet copied
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char* escape = nullptr;
        switch (value[i]) {
            case '\t':
                escape = "\\t";
                break;
            case '\r':
                escape = "\\r";
                break;
            case '\n':
                escape = "\\n";
                break;
            case '\\':
                escape = "\\\\";
                break;
            default:
                // Goes on with the for loop, so an ordinary byte only lengthens the run.
                continue;
        }
        out.append(value.substr(plain, i - plain));
        out.append(escape, 2);
        plain = i + 1;
    }
    // The tail after the last escape: for a, tab, b the loop leaves plain at 2 and b is copied
    // here.
    out.append(value.substr(plain));
}

std::string EscapeTsv(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    AppendEscapedTsv(out, value);
    return out;
}

}  // namespace rpl
