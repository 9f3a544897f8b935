/*
 * Tests FillHora, which writes into each flight's hora the time that matters at one aerodrome: the
 * departure if the flight leaves from there, otherwise departure plus duration if it arrives
 * there. The tests add flights, run the fill and read hora back.
 */
#include <gtest/gtest.h>

#include "core/queries/timetable.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::AddFlight;
using testing::Flight;
using testing::NewStore;
using testing::TempDir;

class FillHoraTest : public ::testing::Test {
  protected:
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");

    void Add(const char* voo, const char* dep, const char* dest, const char* eobt,
             const char* eet) {
        AddFlight(store, {.voo = voo, .dep = dep, .dest = dest, .eobt = eobt, .eet = eet});
    }
    // Gives hora as text, with 'NULL' for a flight that the fill has not touched.
    std::string Hora(const char* voo) const {
        return store.QueryText("SELECT coalesce(hora, 'NULL') FROM cs WHERE voo = ?",
                               {std::string(voo)});
    }
};

TEST_F(FillHoraTest, DepartureRuleBeforeArrivalRuleAndOtherRowsUntouched) {
    Add("GLO0001", "SBCT", "SBSP", "10:00", "01:30");  // departs from SBCT
    Add("GLO0002", "SBSP", "SBCT", "10:00", "01:30");  // arrives at SBCT
    Add("GLO0003", "SBCT", "SBCT", "09:00", "00:40");  // leaves and returns
    Add("GLO0004", "SBSP", "SBCT", "23:00", "02:00");  // arrives after midnight UTC
    Add("GLO0005", "SBSP", "SBRJ", "10:00", "01:00");  // not the aerodrome's
    Add("GLO0006", "SBSP", "SBCT", "10:30", "00:00");  // whole minutes, no rounding down

    FillHora(store, "SBCT");

    struct Case {
        const char* voo;
        const char* hora;
    };
    // GLO0003 fits both rules and takes its departure, 09:00 and not 09:40. GLO0004 leaves at
    // 23:00 and flies two hours, so the date moves on to 1899-12-31.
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
    // A flight has one hora for both its ends, so the last fill wins.
    FillHora(store, "SBSP");
    EXPECT_EQ(Hora("GLO0001"), "1899-12-30 11:30:00");
    FillHora(store, "SBXX");  // no flight: nothing changes
    EXPECT_EQ(Hora("GLO0001"), "1899-12-30 11:30:00");
}

TEST_F(FillHoraTest, CodeIsABoundParameterNotAPattern) {
    Add("GLO0001", "SBCT", "SBSP", "10:00", "01:30");
    // As a LIKE pattern, a prefix or pasted SQL, these would reach the flight; compared as plain
    // values they equal no code, and hora stays NULL.
    for (const char* code : {"SB%", "SBC_", "' OR 1=1 --", "SB"}) {
        FillHora(store, code);
        EXPECT_EQ(Hora("GLO0001"), "NULL") << code;
    }
}

}  // namespace
}  // namespace rpl
