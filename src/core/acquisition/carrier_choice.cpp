/*
 * Reduces a carrier file to a validity day and a modification time, and ranks two files by that
 * pair. EditionOf passes the header text to ReadValidityDate, which walks it with one cursor that
 * Number and MonthName advance only when they match. Header text that is no date just leaves the
 * start empty, while a file that cannot be read or examined throws.
 */
#include "core/acquisition/carrier_choice.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "core/acquisition/carrier_file.h"
#include "core/error.h"
#include "core/text/ascii.h"

namespace rpl {
namespace {

// A run of 1 to `most` digits at text[at]; moves at past it.
std::optional<int> Number(std::string_view text, std::size_t& at, std::size_t most) {
    std::size_t n = 0;
    int value = 0;
    // The cap splits digits that have no separator: "010326" read two at a time gives 1, 3 and 26.
    // It also keeps value far from overflow.
    while (at + n < text.size() && n < most && IsDigit(text[at + n]))
        value = value * 10 + (text[at + n++] - '0');
    if (n == 0) return std::nullopt;
    at += n;
    return value;
}

// Letter case is ignored and one dot after the name is skipped, so "25jun.2026" leaves at on the
// year.
std::optional<int> MonthName(std::string_view text, std::size_t& at) {
    static constexpr std::array<std::string_view, 12> kMonths = {
        "jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
    if (text.size() < at + 3) return std::nullopt;
    const std::string name = LowerCase(text.substr(at, 3));
    for (std::size_t m = 0; m < kMonths.size(); ++m)
        if (name == kMonths[m]) {
            at += 3;
            if (at < text.size() && text[at] == '.') ++at;
            return static_cast<int>(m) + 1;
        }
    return std::nullopt;
}

}  // namespace

std::optional<std::chrono::sys_days> ReadValidityDate(std::string_view text) {
    std::size_t at = 0;
    std::optional<int> day, month, year;
    if (text.size() == 6 && std::all_of(text.begin(), text.end(), IsDigit)) {
        day = Number(text, at, 2);
        month = Number(text, at, 2);
        year = Number(text, at, 2);
    } else {
        day = Number(text, at, 2);
        if (at < text.size() && (text[at] == '/' || text[at] == '.' || text[at] == '-')) {
            ++at;
            month = Number(text, at, 2);
            if (at >= text.size() || (text[at] != '/' && text[at] != '.' && text[at] != '-'))
                return std::nullopt;
            ++at;
        } else {
            month = MonthName(text, at);
        }
        year = Number(text, at, 4);
    }
    // Leftover text refuses the whole date: in "01/03/20261" the year stops after four digits and
    // the last 1 remains.
    if (!day || !month || !year || at != text.size()) return std::nullopt;
    const int fullYear = *year < 100 ? 2000 + *year : *year;
    const std::chrono::year_month_day date{std::chrono::year(fullYear),
                                           std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    // Without this check the conversion below would roll 31 February over into March.
    if (!date.ok()) return std::nullopt;
    return std::chrono::sys_days(date);
}

Edition EditionOf(const std::filesystem::path& file) {
    Edition edition;
    const auto text = FindValidityStart(file);  // refuses what is no regular file
    if (text) edition.start = ReadValidityDate(*text);
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) throw Error(std::strerror(errno));
    edition.modified = st.st_mtim;
    return edition;
}

bool IsLaterEdition(const Edition& a, const Edition& b) {
    if (a.start != b.start) return a.start > b.start;  // nothing sorts first
    if (a.modified.tv_sec != b.modified.tv_sec) return a.modified.tv_sec > b.modified.tv_sec;
    // Strict, so with equal times neither file is later and BulkImportAll keeps the one it met
    // first.
    return a.modified.tv_nsec > b.modified.tv_nsec;
}

}  // namespace rpl
