/*
 * Reads the statistics straight from cs and edits totais row by row. The rowid that ReadTotals
 * puts first, or that InsertTotal returns, is the key UpdateTotal and DeleteTotal expect.
 */
#include "core/output/statistics.h"

#include "core/error.h"

namespace rpl {

ResultSet ArrivalAerodromes(const Store& store) {
    return store.Query("SELECT DISTINCT dest FROM cs");
}

ResultSet FlightsPerAerodrome(const Store& store) {
    // count(dep) skips NULLs: a dest with three rows, one lacking dep, shows 2.
    return store.Query("SELECT dest, count(dep) AS voos FROM cs GROUP BY dest ORDER BY dest");
}

ResultSet ReadTotals(const Store& store) {
    return store.Query("SELECT rowid, * FROM totais ORDER BY rowid");
}

void UpdateTotal(Store& store, std::int64_t rowid, const std::string& column,
                 const std::string& value) {
    // A column name cannot be a bound parameter: accept only the table's own names.
    const ResultSet names = store.Query("SELECT name FROM pragma_table_info('totais')");
    bool known = false;
    // The match is exact, case included, although SQLite itself ignores case in column names.
    for (std::size_t r = 0; r < names.rowCount(); ++r) known = known || names.value(r, 0) == column;
    if (!known) throw Error("Coluna desconhecida em totais: " + column);
    store.Execute("UPDATE totais SET \"" + column + "\" = ? WHERE rowid = ?", {value, rowid});
}

std::int64_t InsertTotal(Store& store) {
    store.Execute("INSERT INTO totais DEFAULT VALUES");
    // SQLite keeps this value per connection, so it must be read before another insert there.
    return store.QueryInt("SELECT last_insert_rowid()");
}

void DeleteTotal(Store& store, std::int64_t rowid) {
    store.Execute("DELETE FROM totais WHERE rowid = ?", {rowid});
}

}  // namespace rpl
