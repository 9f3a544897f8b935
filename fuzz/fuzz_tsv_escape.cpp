// The CLI's tab-separated output escaping: no raw tab, CR or LF may survive, and the escaped
// text must read back to the value.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/cli.h"

namespace {

std::string Unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out.push_back(s[i]);
            continue;
        }
        if (++i >= s.size()) std::abort();  // a lone backslash at the end
        switch (s[i]) {
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case '\\':
                out.push_back('\\');
                break;
            default:
                std::abort();
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string value(reinterpret_cast<const char*>(data), size);
    const std::string escaped = rpl::cli::EscapeTsv(value);
    if (escaped.find_first_of("\t\r\n") != std::string::npos) std::abort();
    if (Unescape(escaped) != value) std::abort();
    return 0;
}
