/*
 * Works out from which day to which day the stored flights are valid, and words it for the user.
 * ReadEditionValidity takes the start from the stored header text and the end from the flights
 * themselves; the two text functions only read its result. An unreadable date is left out rather
 * than reported, so both must cope with a missing start or end.
 */
#include "core/planning/edition_validity.h"

#include <array>
#include <cctype>

#include "core/planning/flight_fields.h"
#include "core/planning/operating_date.h"
#include "core/store/store.h"

namespace rpl {

using namespace std::chrono;

std::optional<sys_days> ReadHeaderDate(std::string_view text) {
    static constexpr std::array<std::string_view, 12> kMonths = {
        "jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    const auto digits = [](std::string_view s) {
        for (const char c : s)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        return !s.empty();
    };
    // Two day digits, three month letters and four year digits make nine characters; the optional
    // dot makes ten.
    if (text.size() < 9 || !digits(text.substr(0, 2))) return std::nullopt;
    std::string month(text.substr(2, 3));
    for (char& c : month) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view rest = text.substr(5);
    if (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
    if (rest.size() != 4 || !digits(rest)) return std::nullopt;
    for (std::size_t m = 0; m < kMonths.size(); ++m) {
        if (month != kMonths[m]) continue;
        const year_month_day ymd{
            year(std::stoi(std::string(rest))), std::chrono::month(m + 1),
            day(static_cast<unsigned>(std::stoi(std::string(text.substr(0, 2)))))};
        // Refuses a day that the month lacks, such as 31fev.
        if (!ymd.ok()) return std::nullopt;
        return sys_days(ymd);
    }
    return std::nullopt;
}

EditionValidity ReadEditionValidity(const Store& store) {
    EditionValidity v;
    v.start = ReadHeaderDate(StoredValidity(store));
    // The distinct ends are few (a week's days and the open end): each is read once.
    const ResultSet ends = store.Query("SELECT DISTINCT trim(ate) FROM cs");
    for (std::size_t row = 0; row < ends.rowCount(); ++row) {
        const std::string_view ate = ends.value(row, 0);
        // An open end sets only the flag and never counts as a date, so v.end stays the latest
        // dated end.
        if (IsOpenEnd(ate)) {
            v.openEnd = true;
            continue;
        }
        if (const auto day = ReadRplDate(ate); day && (!v.end || *day > *v.end)) v.end = day;
    }
    return v;
}

std::string ValidityPanelText(const EditionValidity& validity, std::string_view stored) {
    // A dated end wins over an open one in the panel: with both present, the text shows the latest
    // date.
    if (!validity.start || (!validity.end && !validity.openEnd)) return ValidityText(stored);
    const std::string from = "Válido de " + DateText(*validity.start);
    if (!validity.end) return from + " até nova ordem";
    return from + " a " + DateText(*validity.end);
}

std::optional<std::string> ExpiredText(const EditionValidity& validity, sys_days today) {
    // The last day still counts as valid, so the notice starts the day after it. One open-ended
    // flight is enough to suppress it.
    if (validity.openEnd || !validity.end || *validity.end >= today) return std::nullopt;
    return "Dados vencidos em " + DateText(*validity.end);
}

}  // namespace rpl
