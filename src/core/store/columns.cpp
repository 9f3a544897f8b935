/*
 * Builds the SQL text for cs and timetable from the column arrays, so that names, placeholders and
 * bound values share one order. FlightInsert prepares the statement once and binds each flight by
 * walking the same array. The INSERT names every flight column, so a store lacking some needs
 * AddMissingFlightColumns first.
 */
#include "core/store/columns.h"

#include <set>

namespace rpl {

std::string FlightColumnList(std::string_view prefix) {
    std::string list;
    for (const FlightColumn& column : kFlightColumns) {
        if (!list.empty()) list += ", ";
        list.append(prefix).append(column.name);
    }
    return list;
}

std::string InsertFlightSql() {
    std::string values;
    for (std::size_t i = 0; i < std::size(kFlightColumns); ++i) values += i ? ", ?" : "?";
    return "INSERT INTO cs (" + FlightColumnList() + ") VALUES (" + values + ")";
}

std::string TimetableColumnList() {
    std::string list;
    for (const TimetableColumn& column : kTimetableColumns) {
        if (!list.empty()) list += ", ";
        list.append(column.name);
    }
    return list;
}

std::string WholeTextSql(const Store& store, std::string_view whole, std::string_view cut) {
    const std::string trimmed = "trim(cs." + std::string(cut) + ")";
    // SQL naming an absent column would not prepare, so the table is asked first. For
    // rota_completa and rota the result is "coalesce(cs.rota_completa, trim(cs.rota))", or just
    // "trim(cs.rota)" without the whole column.
    if (store.QueryInt("SELECT count(*) FROM pragma_table_info('cs') WHERE name = ?",
                       {std::string(whole)}) == 0)
        return trimmed;
    return "coalesce(cs." + std::string(whole) + ", " + trimmed + ")";
}

void AddMissingFlightColumns(Store& store) {
    std::set<std::string, std::less<>> present;
    const ResultSet info = store.Query("SELECT name FROM pragma_table_info('cs')");
    for (std::size_t r = 0; r < info.rowCount(); ++r) present.emplace(info.value(r, 0));
    for (const FlightColumn& column : kFlightColumns)
        if (!present.contains(column.name))
            store.ExecuteScript("ALTER TABLE cs ADD COLUMN " + std::string(column.name) + " " +
                                std::string(column.declaration));
}

FlightInsert::FlightInsert(Store& store) : insert_(store, InsertFlightSql()) {}

int FlightInsert::Run(const RplFlight& flight) {
    int index = 0;
    for (const FlightColumn& column : kFlightColumns)
        insert_.BindInPlace(++index, flight.*column.member);
    return insert_.Run();
}

}  // namespace rpl
