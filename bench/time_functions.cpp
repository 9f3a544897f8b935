// rpl_bench_functions: the store's time and distance functions as an SQLite extension, so that the
// sqlite3 program, as the peer of a search, runs the very statements the core sends (`.load` it
// first).
#include <sqlite3.h>

#include "core/planning/great_circle.h"
#include "core/queries/projection.h"

extern "C" int sqlite3_extension_init(sqlite3* db, char** error, const void*) {
    try {
        rpl::RegisterTimeFunctions(db);
        rpl::RegisterDistanceFunction(db);
        return SQLITE_OK;
    } catch (const std::exception& e) {
        *error = sqlite3_mprintf("%s", e.what());
        return SQLITE_ERROR;
    }
}
