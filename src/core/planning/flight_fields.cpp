/*
 * Cuts and reformats the text columns of a stored flight with small functions that keep no state,
 * taking views and returning new strings or minutes. Day masks are read by position, so a digit
 * counts only at its own place, and validity dates go through ReadRplDate and IsOpenEnd.
 * Unreadable text becomes nothing in the two minute readers, but ValidityDates falls back to the
 * trimmed original.
 */
#include "core/planning/flight_fields.h"

#include <array>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "core/planning/operating_date.h"
#include "core/text/ascii.h"
#include "core/text/date_text.h"

namespace rpl {

std::string Trimmed(std::string_view text) { return std::string(Trim(text)); }

std::string AirlineDesignator(std::string_view voo) { return Trimmed(voo.substr(0, 3)); }

std::string FlightNumberDigits(std::string_view voo) {
    // The size test has to come first: substr(3) throws on text shorter than three characters.
    return voo.size() > 3 ? Trimmed(voo.substr(3)) : std::string();
}

std::string TypeWithoutWake(std::string_view tipo) {
    // Without a slash, find gives npos and substr keeps the whole text.
    return Trimmed(tipo.substr(0, tipo.find('/')));
}

std::string WakeCategory(std::string_view tipo) {
    const auto slash = tipo.find('/');
    return slash == std::string_view::npos ? std::string() : Trimmed(tipo.substr(slash + 1));
}

std::string DaysAsNames(std::string_view dias, int shiftDays) {
    static constexpr std::array<const char*, 7> kNames = {"seg", "ter", "qua", "qui",
                                                          "sex", "sáb", "dom"};
    std::array<bool, 7> on{};
    // Days are marked first and written afterwards, so a shifted mask still comes out in week
    // order. The double modulo keeps the index within 0 to 6: Monday (i = 0) moved by -1 gives (-1
    // + 7) % 7 = 6, Sunday.
    for (std::size_t i = 0; i < 7 && i < dias.size(); ++i)
        if (dias[i] == static_cast<char>('1' + i))
            on[static_cast<std::size_t>(((static_cast<int>(i) + shiftDays) % 7 + 7) % 7)] = true;
    std::string out;
    for (std::size_t i = 0; i < 7; ++i) {
        if (!on[i]) continue;
        if (!out.empty()) out += ' ';
        out += kNames[i];
    }
    return out;
}

std::string DaysAsDigits(std::string_view dias) {
    std::string out;
    for (std::size_t i = 0; i < 7 && i < dias.size(); ++i)
        if (dias[i] == static_cast<char>('1' + i)) out += dias[i];
    return out;
}

std::optional<int> StoredMinutes(std::string_view stored) {
    const auto seconds = ReadTimeOfDay(stored);
    if (!seconds) return std::nullopt;
    return *seconds / 60;
}

std::optional<int> ParseHoursMinutes(std::string_view text) {
    const auto colon = text.find(':');
    // One or two characters before the colon and exactly two after: "5:07" passes, "5:7" and
    // "123:00" do not.
    if (colon == std::string_view::npos || colon == 0 || colon > 2 || text.size() != colon + 3)
        return std::nullopt;
    int hours = 0, minutes = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == colon) continue;
        if (!IsDigit(text[i])) return std::nullopt;
        (i < colon ? hours : minutes) = (i < colon ? hours : minutes) * 10 + (text[i] - '0');
    }
    if (minutes > 59) return std::nullopt;
    return hours * 60 + minutes;
}

std::string MinutesText(int minutes, bool wrap) {
    // The second modulo brings negative minutes into the day: -30 becomes 1410, "23:30". Without
    // wrap, 1500 stays "25:00".
    if (wrap) minutes = ((minutes % 1440) + 1440) % 1440;
    return fmt::format("{:02d}:{:02d}", minutes / 60, minutes % 60);
}

std::string DateText(std::chrono::sys_days day) { return fmt::format("{:%d/%m/%Y}", day); }

std::string ValidityDates(std::string_view desde, std::string_view ate, bool shortStart,
                          int shiftDays) {
    const std::chrono::days shift(shiftDays);
    const auto from = ReadRplDate(desde);
    std::string start = from ? DateText(*from + shift) : Trimmed(desde);
    if (IsOpenEnd(ate)) return start + " até nova ordem";
    const auto to = ReadRplDate(ate);
    if (!to) return start + " a " + Trimmed(ate);
    const std::chrono::sys_days end = *to + shift;
    // The years are compared after the shift, since a day's move can cross New Year: a start of
    // 31/12/2025 moved by +1 shares its year with an end in 2026.
    if (shortStart && from &&
        std::chrono::year_month_day(*from + shift).year() ==
            std::chrono::year_month_day(end).year())
        start = fmt::format("{:%d/%m}", *from + shift);
    return start + " a " + DateText(end);
}

std::string RouteLine(std::string_view rota) {
    std::string out;
    bool blank = false;
    for (char c : rota) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            // The blank is only remembered here and written before the next word, so trailing
            // blanks vanish and leading ones never count.
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

}  // namespace rpl
