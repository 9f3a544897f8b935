#include "core/planning/operating_date.h"

#include "core/text/ascii.h"

namespace rpl {
namespace {

using namespace std::chrono;

}  // namespace

std::optional<sys_days> ReadRplDate(std::string_view text) {
    text = Trim(text, kSpace);
    if (text.size() != 6) return std::nullopt;
    const auto d = ReadDigits(text.substr(0, 2)), m = ReadDigits(text.substr(2, 2)),
               y = ReadDigits(text.substr(4, 2));
    if (!d || !m || !y) return std::nullopt;
    const year_month_day ymd{year(2000 + *y), month(static_cast<unsigned>(*m)),
                             day(static_cast<unsigned>(*d))};
    if (!ymd.ok()) return std::nullopt;
    return sys_days(ymd);
}

bool IsOpenEnd(std::string_view text) { return Trim(text, kSpace) == "UFN"; }

bool DatesReadable(std::string_view desde, std::string_view ate) {
    return ReadRplDate(desde) && (IsOpenEnd(ate) || ReadRplDate(ate));
}

bool OperatesOn(std::string_view desde, std::string_view ate, std::string_view dias,
                sys_days utcDay) {
    const unsigned weekday = year_month_weekday(utcDay).weekday().iso_encoding();  // 1 = Monday
    if (dias.find(static_cast<char>('0' + weekday)) == std::string_view::npos) return false;
    const auto from = ReadRplDate(desde);
    const bool open = IsOpenEnd(ate);
    const auto to = open ? std::nullopt : ReadRplDate(ate);
    if (!from || (!open && !to)) return true;
    return *from <= utcDay && (open || utcDay <= *to);
}

std::optional<sys_days> ParseDateOption(std::string_view text, sys_days today) {
    if (text == "hoje") return today;
    if (text == "amanha" || text == "amanhã") return today + days(1);
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto y = ReadDigits(text.substr(0, 4)), m = ReadDigits(text.substr(5, 2)),
               d = ReadDigits(text.substr(8, 2));
    if (!y || !m || !d) return std::nullopt;
    const year_month_day ymd{year(*y), month(static_cast<unsigned>(*m)),
                             day(static_cast<unsigned>(*d))};
    if (!ymd.ok()) return std::nullopt;
    return sys_days(ymd);
}

std::size_t CountUnreadableDates(const ResultSet& rows) {
    const int desde = rows.columnIndex("desde"), ate = rows.columnIndex("ate");
    if (desde < 0 || ate < 0) return 0;
    std::size_t n = 0;
    for (std::size_t r = 0; r < rows.rowCount(); ++r)
        if (!DatesReadable(rows.value(r, static_cast<std::size_t>(desde)),
                           rows.value(r, static_cast<std::size_t>(ate))))
            ++n;
    return n;
}

}  // namespace rpl
