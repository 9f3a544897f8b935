/*
 * Links a result row to its stored flight and reads that flight's card and texts from the store.
 * FlightOfRow is the common step for the card and the route, while the route tool tip takes linha
 * straight from the row, so timetable rows get none. Nothing is kept between calls: the row is
 * read by field name each time, so its index must belong to the result passed in.
 */
#include "app/row_flights.h"

#include "app/window_store.h"
#include "core/aerodromes/local_time.h"
#include "core/queries/searches.h"

namespace rpl::app {
namespace {

QString WholeRouteTip(WindowStore& store, bool busy, const rpl::ResultSet& rows, int row,
                      const std::string& field) {
    if (field != "rota" || !store.open() || busy) return {};
    const std::string linha(rows.value(row, "linha"));
    if (linha.empty()) return {};
    // A hover opens no error box: a tip that cannot be read is no tip.
    try {
        const auto whole = rpl::WholeTextsBeyondCut(
            store.get(), std::stoll(linha), rows.value(row, "rota"), rows.value(row, "obs"));
        if (!whole) return {};
        // Both texts go into one arg call, so a %2 inside the route is not taken for a
        // placeholder.
        return QStringLiteral("Rota: %1\nObservações: %2")
            .arg(QString::fromStdString(whole->rota), QString::fromStdString(whole->obs));
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

std::optional<std::int64_t> FlightOfRow(WindowStore& store, const rpl::ResultSet& rows, int row) {
    // With 3 rows, 0 to 2 pass, while -1 and 3 give nothing.
    if (row < 0 || static_cast<std::size_t>(row) >= rows.rowCount()) return std::nullopt;
    const auto at = static_cast<std::size_t>(row);
    const std::string linha(rows.value(at, "linha"));
    // A linha that is not a number makes stoll throw, and the exception reaches the caller.
    if (!linha.empty()) return std::stoll(linha);
    // A timetable row carries no linha: its flight is found by number and origin.
    if (rows.value(at, "voo").empty()) return std::nullopt;
    return rpl::FlightOfTimetableRow(
        store.get(), std::string(rows.value(at, "voo")), std::string(rows.value(at, "dep")),
        std::string(rows.value(at, "desde")), std::string(rows.value(at, "ate")),
        std::string(rows.value(at, "dias")));
}

std::optional<rpl::FlightCard> FlightCardOfRow(WindowStore& store, const rpl::ResultSet& rows,
                                               int row, const rpl::TimeView& view) {
    const auto flight = FlightOfRow(store, rows, row);
    if (!flight) return std::nullopt;
    // The cast holds because FlightOfRow gives nothing for a row out of range.
    const rpl::CardRequest asked = rpl::CardOfRow(
        rows, static_cast<std::size_t>(row),
        {view.fuso, view.mode == rpl::TimeMode::Aerodromo, view.date, rpl::CardAnchor::Departure});
    return rpl::BuildFlightCard(store.get(), *flight, asked, rpl::TodayUtc());
}

std::optional<std::string> RouteOfRow(WindowStore& store, const rpl::ResultSet& rows, int row) {
    // Tested here too, because an empty FlightOfRow can also mean a valid row without a flight,
    // whose own cell is read below.
    if (row < 0 || static_cast<std::size_t>(row) >= rows.rowCount()) return std::nullopt;
    const auto flight = FlightOfRow(store, rows, row);
    const auto whole = flight ? rpl::WholeTextsOf(store.get(), *flight) : std::nullopt;
    return whole ? whole->rota : std::string(rows.value(static_cast<std::size_t>(row), "rota"));
}

QString RowToolTip(WindowStore& store, bool busy, const rpl::ResultSet& rows, int row,
                   const std::string& field, const rpl::TimeView& view) {
    // These tips do not use the store, so busy does not suppress them.
    if (field == "dep" || field == "dest") {
        // An empty cell names no aerodrome (nor does a cell of a paged result that cannot be
        // read while its statement runs).
        const std::string_view code = rows.value(row, field);
        return code.empty() ? QString() : QString::fromStdString(rpl::AerodromeToolTip(code, view));
    }
    return WholeRouteTip(store, busy, rows, row, field);
}

}  // namespace rpl::app
