#include "core/text/tsv.h"

#include <cstdint>
#include <cstring>

namespace rpl {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// Nonzero when one of the eight bytes of `word` is `c` (never zero when one is).
constexpr std::uint64_t HasByte(std::uint64_t word, unsigned char c) {
    const std::uint64_t x = word ^ (kOnes * c);
    return (x - kOnes) & ~x & kHighs;
}

// Whether one of the eight bytes at `p` is written otherwise.
bool AnyEscaped(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (HasByte(word, '\t') | HasByte(word, '\r') | HasByte(word, '\n') |
            HasByte(word, '\\')) != 0;
}

}  // namespace

void AppendEscapedTsv(std::string& out, std::string_view value) {
    std::size_t plain = 0;  // the start of the run not yet copied
    for (std::size_t i = 0; i < value.size();) {
        // Eight bytes at a time over what needs no escape: most of a route or a remark (the
        // CLI writes every cell of its results through here).
        if (value.size() - i >= 8 && !AnyEscaped(value.data() + i)) {
            i += 8;
            continue;
        }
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
                ++i;
                continue;
        }
        out.append(value.substr(plain, i - plain));
        out.append(escape, 2);
        plain = ++i;
    }
    out.append(value.substr(plain));
}

std::string EscapeTsv(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    AppendEscapedTsv(out, value);
    return out;
}

}  // namespace rpl
