// A caller cancels long work through the store's cancel flag: the timetable build (one long
// statement), the export (a long read) and work started while the flag is up.
#include <gtest/gtest.h>

#include <string>

#include "core/output/timetable_build.h"
#include "core/output/timetable_export.h"
#include "core/progress.h"
#include "core/store/columns.h"
#include "support/cancel_at_write.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::AddFlight;
using testing::CancelAtWrite;
using testing::CopyFirstFlight;
using testing::DumpStore;
using testing::NewStore;
using testing::TempDir;

// Enough flights, to enough aerodromes, that the build's statement runs long enough for the
// engine to call its progress handler.
void ManyFlights(Store& s, int count) {
    AddFlight(s, {.voo = "GLO1"});
    CopyFirstFlight(s, count);
    s.Execute(
        "UPDATE cs SET voo = 'GLO' || linha, dest = 'SB' || char(65 + linha % 26) || "
        "char(65 + linha / 26 % 26)");
}

std::string Hora(const Store& s) {
    return s.QueryText("SELECT count(*) || ' ' || count(hora) FROM cs");
}

TEST(Cancel, ABuildCancelledWhileItsStatementRunsLeavesTheStoreAsItWas) {
    TempDir dir;
    Store s = NewStore(dir / "cs.sss");
    ManyFlights(s, 20000);
    const std::string before = DumpStore(s);
    const std::string hora = Hora(s);
    CancelFlag flag;
    s.SetCancel(&flag);
    int writes = 0;
    {
        const CancelAtWrite cancel(s, flag, 1000);  // well inside the build's one insert
        EXPECT_THROW(BuildAllTimetables(s, 3), Cancelled);
        writes = cancel.writes();
    }
    flag.Clear();
    EXPECT_EQ(DumpStore(s), before);
    EXPECT_EQ(Hora(s), hora);
    // The flag down again, the same store builds.
    const auto listedOnce = s.QueryInt("SELECT count(*) FROM cs WHERE dep = dest");
    const auto rows = static_cast<std::size_t>(40000 - listedOnce);
    EXPECT_EQ(BuildAllTimetables(s, 3).rowsAppended, rows);
    EXPECT_LT(static_cast<std::size_t>(writes), rows) << "the statement stopped before its end";
}

TEST(Cancel, AnExportStopsAtTheNextRowAndAFlagRaisedBeforeStopsWorkAtOnce) {
    TempDir dir;
    Store s = NewStore(dir / "cs.sss");
    ManyFlights(s, 50);
    const std::size_t rows = BuildAllTimetables(s, 0).rowsAppended;
    ASSERT_GT(rows, 1u);
    CancelFlag flag;
    s.SetCancel(&flag);
    std::size_t lines = 0;
    EXPECT_THROW(ExportTimetable(s,
                                 [&](const std::string&) {
                                     ++lines;
                                     flag.Cancel();
                                 }),
                 Cancelled);
    EXPECT_EQ(lines, 1u);

    s.SetCancel(nullptr);  // no flag: nothing is stopped
    const std::string before = DumpStore(s);
    s.SetCancel(&flag);
    EXPECT_THROW(BuildAllTimetables(s, 0), Cancelled);
    EXPECT_THROW(AddFlight(s, {}), Cancelled);
    // A long statement run as a script (the import's index builds) stops too; the short
    // rollback after it does not.
    {
        Store::Transaction transaction(s);
        EXPECT_THROW(s.ExecuteScript("CREATE TABLE big AS WITH RECURSIVE n(i) AS (SELECT 1 UNION "
                                     "ALL SELECT i + 1 FROM n WHERE i < 1000000) SELECT i FROM n"),
                     Cancelled);
    }
    s.SetCancel(nullptr);
    EXPECT_EQ(DumpStore(s), before);
    EXPECT_EQ(ExportTimetable(s).size(), rows);
}

}  // namespace
}  // namespace rpl
