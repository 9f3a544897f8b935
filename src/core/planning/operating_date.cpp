/*
 * Decides from validity dates and weekday digits whether a flight operates on a UTC day, and reads
 * the dates this needs. CountUnreadableDates counts the rows for which OperatesOn would go by the
 * weekday alone.
 */
#include "core/planning/operating_date.h"

#include "core/text/ascii.h"
#include "core/text/date_text.h"

namespace rpl {
namespace {

using namespace std::chrono;

}  // namespace

std::optional<sys_days> ReadRplDate(std::string_view text) {
    return ReadDate<"DDMMYY">(Trim(text, kSpace));
}

bool IsOpenEnd(std::string_view text) { return Trim(text, kSpace) == "UFN"; }

bool DatesReadable(std::string_view desde, std::string_view ate) {
    return ReadRplDate(desde) && (IsOpenEnd(ate) || ReadRplDate(ate));
}

bool OperatesOn(std::string_view desde, std::string_view ate, std::string_view dias,
                sys_days utcDay) {
    const unsigned weekday = year_month_weekday(utcDay).weekday().iso_encoding();  // 1 = Monday
    // The digit is looked for anywhere in dias, so both "0004500" and "45" match a Thursday.
    if (dias.find(static_cast<char>('0' + weekday)) == std::string_view::npos) return false;
    const auto from = ReadRplDate(desde);
    const bool open = IsOpenEnd(ate);
    const auto to = open ? std::nullopt : ReadRplDate(ate);
    // With either end unreadable the weekday, already matched, is enough.
    if (!from || (!open && !to)) return true;
    // Both ends are inclusive: a flight valid from and to the same day operates on that day.
    return *from <= utcDay && (open || utcDay <= *to);
}

std::optional<sys_days> ParseDateOption(std::string_view text, sys_days today) {
    if (text == "hoje") return today;
    if (text == "amanha" || text == "amanhã") return today + days(1);
    return ReadDate<"YYYY-MM-DD">(text);
}

std::size_t CountUnreadableDates(const ResultSet& rows) {
    const int desde = rows.columnIndex("desde"), ate = rows.columnIndex("ate");
    // A result without both columns has no validity to judge and counts as 0.
    if (desde < 0 || ate < 0) return 0;
    std::size_t n = 0;
    for (std::size_t r = 0; r < rows.rowCount(); ++r)
        if (!DatesReadable(rows.value(r, static_cast<std::size_t>(desde)),
                           rows.value(r, static_cast<std::size_t>(ate))))
            ++n;
    return n;
}

}  // namespace rpl
