/*
 * Checks which value FillHora writes into the hora column of cs for an aerodrome, and when it can
 * leave the table alone. Each test builds a new store in a temporary directory, gives it flights,
 * runs the fill and reads hora back with SQL. The first tests fix the values: eobt for a flight
 * leaving the aerodrome, eobt plus eet for one arriving. The later ones repeat the fill, which has
 * to notice edits, other fills and imports, yet write nothing when nothing changed. A flight has a
 * single hora for both its ends, so the order of the fills decides what it holds.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/acquisition/bulk_import.h"
#include "core/acquisition/carrier_set.h"
#include "core/acquisition/single_load.h"
#include "core/error.h"
#include "core/queries/flight_store.h"
#include "core/queries/timetable.h"
#include "support/carrier_lines.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::AddFlight;
using testing::Flight;
using testing::NewStore;
using testing::TempDir;

class FillHoraTest : public ::testing::Test {
  protected:
    // Must stay above store: members are built in the order they are declared, and the store's
    // path is taken from dir.
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");

    void Add(const char* voo, const char* dep, const char* dest, const char* eobt,
             const char* eet) {
        AddFlight(store, {.voo = voo, .dep = dep, .dest = dest, .eobt = eobt, .eet = eet});
    }
    // coalesce turns an unwritten hora into the text NULL, so it can be compared like a time. The
    // row is found by voo alone, so a test that uses this adds one flight per number.
    std::string Hora(const char* voo) const {
        return store.QueryText("SELECT coalesce(hora, 'NULL') FROM cs WHERE voo = ?",
                               {std::string(voo)});
    }
};

TEST_F(FillHoraTest, DepartureRuleBeforeArrivalRuleAndOtherRowsUntouched) {
    Add("GLO0001", "SBCT", "SBSP", "10:00", "01:30");  // departs from SBCT
    Add("GLO0002", "SBSP", "SBCT", "10:00", "01:30");  // arrives at SBCT
    // Meets both rules: 09:00 is expected, not the 09:40 of its arrival, so the departure rule
    // wins.
    Add("GLO0003", "SBCT", "SBCT", "09:00", "00:40");  // leaves and returns
    Add("GLO0004", "SBSP", "SBCT", "23:00", "02:00");  // arrives after midnight UTC
    Add("GLO0005", "SBSP", "SBRJ", "10:00", "01:00");  // not the aerodrome's
    Add("GLO0006", "SBSP", "SBCT", "10:30", "00:00");  // whole minutes, no rounding down

    FillHora(store, "SBCT");

    struct Case {
        const char* voo;
        const char* hora;
    };
    // Times are stored on the base day 1899-12-30, and a sum past midnight moves to the next day:
    // 23:00 plus 02:00 gives 1899-12-31 01:00:00. A plain arrival stays on the base day: 10:00
    // plus 01:30 gives 11:30.
    const Case cases[] = {
        {"GLO0001", "1899-12-30 10:00:00"},
        {"GLO0002", "1899-12-30 11:30:00"},
        {"GLO0003", "1899-12-30 09:00:00"},
        {"GLO0004", "1899-12-31 01:00:00"},
        {"GLO0005", "NULL"},
        {"GLO0006", "1899-12-30 10:30:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(Hora(c.voo), c.hora) << c.voo;
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM cs"), 6) << "the fill adds no row";
}

TEST_F(FillHoraTest, TheOtherEndRewritesTheSharedFlight) {
    Add("GLO0001", "SBCT", "SBSP", "10:00", "01:30");
    FillHora(store, "SBCT");
    EXPECT_EQ(Hora("GLO0001"), "1899-12-30 10:00:00");
    // The same row is now an arrival, so 10:00 plus 01:30 replaces the departure time the first
    // fill wrote.
    FillHora(store, "SBSP");
    EXPECT_EQ(Hora("GLO0001"), "1899-12-30 11:30:00");
    FillHora(store, "SBXX");  // no flight: nothing changes
    EXPECT_EQ(Hora("GLO0001"), "1899-12-30 11:30:00");
}

TEST_F(FillHoraTest, CodeIsABoundParameterNotAPattern) {
    Add("GLO0001", "SBCT", "SBSP", "10:00", "01:30");
    // The first two would match SBCT as LIKE patterns, the third would widen the condition if
    // pasted into the SQL, and the last is only a prefix. Compared whole as a value, none equals
    // SBCT, so hora stays NULL.
    for (const char* code : {"SB%", "SBC_", "' OR 1=1 --", "SB"}) {
        FillHora(store, code);
        EXPECT_EQ(Hora("GLO0001"), "NULL") << code;
    }
}

// A fill of the same aerodrome again writes what changed since its last one, whoever changed it.
TEST(FillHoraAgain, WritesWhatChangedSinceTheLastFill) {
    struct Case {
        const char* name;
        std::function<void(Store&)> change;  // between the two fills of SBCT
        // Expected after the second fill, for GLO0001, GLO0002 and GLO0003 in turn.
        const char* hora1;
        const char* hora2;
        const char* hora3;
    };
    // The inner lambda copies only the pointer, which is enough for string literals, as they last
    // for the whole program.
    const auto sql = [](const char* statement) {
        return [statement](Store& s) { s.ExecuteScript(statement); };
    };
    // With nothing changed, GLO0001 leaves at 10:00, GLO0002 arrives at 11:30, and GLO0003 does
    // not touch SBCT, so it stays NULL. The changes follow the same two rules: a new dest makes
    // GLO0003 arrive at 08:00 plus 01:00, so 09:00; a new dep gives GLO0002 both ends at SBCT, so
    // its departure at 10:00 wins. After the fill of SBSP, GLO0003 keeps that end's 08:00, because
    // the second fill of SBCT writes only its own flights.
    const Case cases[] = {
        {"nothing", sql(""), "1899-12-30 10:00:00", "1899-12-30 11:30:00", "NULL"},
        {"eobt by hand", sql("UPDATE cs SET eobt = '1899-12-30 12:00:00' WHERE voo = 'GLO0001'"),
         "1899-12-30 12:00:00", "1899-12-30 11:30:00", "NULL"},
        {"eet by hand", sql("UPDATE cs SET eet = '1899-12-30 02:00:00' WHERE voo = 'GLO0002'"),
         "1899-12-30 10:00:00", "1899-12-30 12:00:00", "NULL"},
        {"hora by hand", sql("UPDATE cs SET hora = NULL"), "1899-12-30 10:00:00",
         "1899-12-30 11:30:00", "NULL"},
        {"dest by hand", sql("UPDATE cs SET dest = 'SBCT' WHERE voo = 'GLO0003'"),
         "1899-12-30 10:00:00", "1899-12-30 11:30:00", "1899-12-30 09:00:00"},
        {"dep by hand", sql("UPDATE cs SET dep = 'SBCT' WHERE voo = 'GLO0002'"),
         "1899-12-30 10:00:00", "1899-12-30 10:00:00", "NULL"},
        {"the other end's timetable", [](Store& s) { FillHora(s, "SBSP"); }, "1899-12-30 10:00:00",
         "1899-12-30 11:30:00", "1899-12-30 08:00:00"},
        {"a flight added",
         [](Store& s) {
             // This leaves two rows numbered GLO0003, the old one with hora NULL; the query below
             // picks the new one by its higher linha.
             AddFlight(s, {.voo = "GLO0003", .dep = "SBCT", .dest = "SBRJ", .eobt = "07:00"});
         },
         "1899-12-30 10:00:00", "1899-12-30 11:30:00", "1899-12-30 07:00:00"},
        {"a flight removed and another in its place",
         sql("DELETE FROM cs WHERE voo = 'GLO0003'; INSERT INTO cs (voo, dep, dest, eobt, eet) "
             "VALUES ('GLO0003', 'SBRJ', 'SBCT', '1899-12-30 06:00:00', '1899-12-30 "
             "00:20:00')"),
         "1899-12-30 10:00:00", "1899-12-30 11:30:00", "1899-12-30 06:20:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, so that no change carries over to the next.
        TempDir dir;
        Store store = NewStore(dir / "cs.sss");
        AddFlight(
            store,
            {.voo = "GLO0001", .dep = "SBCT", .dest = "SBSP", .eobt = "10:00", .eet = "01:30"});
        AddFlight(
            store,
            {.voo = "GLO0002", .dep = "SBSP", .dest = "SBCT", .eobt = "10:00", .eet = "01:30"});
        AddFlight(
            store,
            {.voo = "GLO0003", .dep = "SBSP", .dest = "SBRJ", .eobt = "08:00", .eet = "01:00"});
        FillHora(store, "SBCT");
        c.change(store);
        FillHora(store, "SBCT");
        const auto hora = [&](const char* voo) {
            // The last flight of the number: the one a case adds.
            return store.QueryText(
                "SELECT coalesce(hora, 'NULL') FROM cs WHERE voo = ? ORDER BY linha DESC LIMIT 1",
                {std::string(voo)});
        };
        EXPECT_EQ(hora("GLO0001"), c.hora1);
        EXPECT_EQ(hora("GLO0002"), c.hora2);
        EXPECT_EQ(hora("GLO0003"), c.hora3);
    }
}

// On flights unchanged since, the fill does not write: it goes through while another connection
// holds the write lock. One that has rows to write still waits for the lock.
TEST(FillHoraAgain, OnUnchangedFlightsTakesNoWriteLock) {
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");
    AddFlight(store, {.voo = "GLO0001", .dep = "SBCT", .dest = "SBSP"});
    AddFlight(store, {.voo = "GLO0002", .dep = "SBRJ", .dest = "SBPA"});
    FillHora(store, "SBCT");
    FillHora(store, "SBXX");  // no flights: SBCT stays written
    FillHora(store, "sbct");  // the codes compare as dep and dest do
    // Keeps the wait short, so the two fills expected to fail below give up soon.
    store.SetBusyTimeout(50);
    Store other = OpenFlightStore(dir / "cs.sss");
    // Takes the write lock at once. Other connections can still read, so a fill that finds nothing
    // to write can finish.
    other.ExecuteScript("BEGIN IMMEDIATE");
    for (const char* code : {"SBCT", "SBXX", "sbct"}) {
        SCOPED_TRACE(code);
        EXPECT_NO_THROW(FillHora(store, code));
    }
    // Neither SBRJ nor SBSP has been filled, and each has one flight, so both fills need the lock
    // and fail.
    EXPECT_THROW(FillHora(store, "SBRJ"), Error);
    EXPECT_THROW(FillHora(store, "SBSP"), Error);
    other.ExecuteScript("COMMIT");
    // The refused fills left no trace: GLO0001 still has its SBCT departure time, not its arrival
    // at SBSP, and GLO0002 is still NULL.
    EXPECT_EQ(store.QueryText("SELECT group_concat(coalesce(hora, 'NULL'), ' ') FROM cs"),
              "1899-12-30 10:00:00 NULL");
}

// A store made before the list of written aerodromes gets it, with its triggers, at its first
// fill; a hand change after that is seen.
TEST(FillHoraAgain, AStoreMadeBeforeGetsTheListAtItsFirstFill) {
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");
    // Puts the store back to the state without the list and its three triggers, before any flight
    // is added.
    store.ExecuteScript(
        "DROP TRIGGER cs_hora_insert; DROP TRIGGER cs_hora_delete; DROP TRIGGER cs_hora_update; "
        "DROP TABLE hora_escrita");
    AddFlight(store, {.voo = "GLO0001", .dep = "SBCT", .dest = "SBSP", .eobt = "10:00"});
    FillHora(store, "SBCT");
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM sqlite_master WHERE name IN ('hora_escrita', "
                             "'cs_hora_insert', 'cs_hora_delete', 'cs_hora_update')"),
              4);
    // The edit is plain SQL, outside FillHora; 12:00 instead of 10:00 below shows that the next
    // fill noticed it.
    store.ExecuteScript("UPDATE cs SET eobt = '1899-12-30 12:00:00'");
    FillHora(store, "SBCT");
    EXPECT_EQ(store.QueryText("SELECT hora FROM cs"), "1899-12-30 12:00:00");
}

// The import and the load store their flights without hora: a fill after either writes it.
TEST(FillHoraAgain, AfterTheImportAndTheLoadWritesAgain) {
    TempDir dir;
    const auto folder = dir / "rpl";
    std::filesystem::create_directories(folder);
    for (const Carrier& c : ImportList())
        testing::WriteFile(folder / c.name, testing::CarrierText(c.name, 2, "01/03/26"));
    Store store = NewStore(dir / "cs.sss");
    const auto unwritten = [&] {
        return store.QueryInt("SELECT count(*) FROM cs WHERE dest = 'SBSP' AND hora IS NULL");
    };
    // The steps share one store, so the second import and the load come after SBSP has already
    // been filled, and the fill must not take it as still written.
    for (const char* step : {"import", "import again", "load"}) {
        SCOPED_TRACE(step);
        if (std::string(step) == "load")
            SingleLoad(store, folder);
        else
            BulkImport(store, folder);
        // Without flights waiting for a time, the zero expected after the fill would prove
        // nothing.
        ASSERT_GT(unwritten(), 0);
        FillHora(store, "SBSP");
        EXPECT_EQ(unwritten(), 0);
    }
}

}  // namespace
}  // namespace rpl
