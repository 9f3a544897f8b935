// The lists of columns against the schema, and a store made before a column of cs.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "core/queries/flight_store.h"
#include "core/store/columns.h"
#include "core/store/store.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::AddFlight;
using testing::NewStore;
using testing::TempDir;

// Compares the column lists used by the code with what SQLite reports for a new store, then checks
// the insert built from them and the upgrade of a store that lacks a column. This helper reads the
// names in order of cid, so comparing its result checks the order of columns as well as their
// names.
std::vector<std::string> ColumnsOf(const Store& store, const std::string& table) {
    const ResultSet rs = store.Query("SELECT name FROM pragma_table_info(?) ORDER BY cid", {table});
    std::vector<std::string> names;
    for (std::size_t r = 0; r < rs.rowCount(); ++r) names.emplace_back(rs.value(r, 0));
    return names;
}

TEST(Columns, TheListsAreTheSchemasColumnsInItsOrderWithItsDeclarations) {
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");

    // kFlightColumns leaves out linha and hora, so the test adds them at either end.
    std::vector<std::string> cs = {"linha"};
    for (const FlightColumn& column : kFlightColumns) cs.emplace_back(column.name);
    cs.emplace_back("hora");
    EXPECT_EQ(ColumnsOf(store, "cs"), cs);

    std::vector<std::string> timetable;
    for (const TimetableColumn& column : kTimetableColumns) timetable.emplace_back(column.name);
    EXPECT_EQ(ColumnsOf(store, "timetable"), timetable);

    // A store made before a column gets it as the schema declares it.
    for (const FlightColumn& column : kFlightColumns) {
        const char* type = nullptr;
        const char* collation = nullptr;
        ASSERT_EQ(sqlite3_table_column_metadata(store.Handle(), "main", "cs",
                                                std::string(column.name).c_str(), &type, &collation,
                                                nullptr, nullptr, nullptr),
                  SQLITE_OK);
        std::string declared = type;
        // BINARY is SQLite's default and is left out of the declaration; a TEXT column with NOCASE
        // would give "TEXT COLLATE NOCASE".
        if (std::string_view(collation) != "BINARY")
            declared += " COLLATE " + std::string(collation);
        EXPECT_EQ(declared, column.declaration) << column.name;
    }
}

TEST(Columns, TheInsertNamesEveryColumnOfTheFlightOnce) {
    // The whole text is fixed because values are bound by position: a changed order would put them
    // in the wrong columns.
    EXPECT_EQ(InsertFlightSql(),
              "INSERT INTO cs (desde, ate, dias, voo, tipo, dep, eobt, vel, fl, rota, dest, eet, "
              "obs, rota_completa, obs_completa) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
              "?)");
    // The first 19 characters reach into the third name, enough to show the prefix repeated on
    // each.
    EXPECT_EQ(FlightColumnList("cs.").substr(0, 19), "cs.desde, cs.ate, c");
}

TEST(Columns, AStoreWithoutAColumnOfTheFlightGetsItInTheWritingTransaction) {
    TempDir dir;
    const auto path = dir / "cs.sss";
    {
        // The inner scope closes this store before the file is opened again.
        Store old = NewStore(path);
        AddFlight(old, {.voo = "GLO1"});
        old.ExecuteScript("ALTER TABLE cs DROP COLUMN obs");
    }
    Store store = OpenFlightStore(path);
    // Opening alone adds nothing to the file.
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM pragma_table_info('cs') WHERE name = 'obs'"), 0);
    {
        // Left without a commit: the store stays as it was.
        Store::Transaction transaction(store);
        // SQLite rolls back schema changes too, so the column vanishes with the transaction.
        AddMissingFlightColumns(store);
    }
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM pragma_table_info('cs') WHERE name = 'obs'"), 0);
    {
        Store::Transaction transaction(store);
        AddMissingFlightColumns(store);
        AddMissingFlightColumns(store);  // nothing left to add
        // The insert names every flight column, so it works only once obs has been added.
        AddFlight(store, {.voo = "GLO2", .obs = "EQPT/S"});
        transaction.Commit();
    }
    // The older row holds NULL; without ifnull its whole text would be NULL and group_concat would
    // skip it.
    EXPECT_EQ(store.QueryText("SELECT group_concat(voo || '=' || ifnull(obs, 'NULL'), ' ') FROM "
                              "(SELECT * FROM cs ORDER BY linha)"),
              "GLO1=NULL GLO2=EQPT/S");
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM cs WHERE obs = 'eqpt/s'"), 1)
        << "the added column compares without regard to case";
}

}  // namespace
}  // namespace rpl
