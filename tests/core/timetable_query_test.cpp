/*
 * Checks the timetable of an aerodrome: which codes are refused, which flights are listed and in
 * what order, the weekday and text filters, the weekday items and column widths, and the indexes
 * used. Most tests go through Build, which runs FillHora and then RunTimetable, because the
 * listing depends on the hora last written for that aerodrome. RunTimetable takes fuso hours off
 * the UTC times, so 10:00 with a fuso of 3 is listed as 07:00. Listing and Flights turn a result
 * into one text to compare, the first in row order and the second sorted. The last test captures
 * the SQL as it runs and asks SQLite for the plan of each statement.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include "core/queries/timetable.h"
#include "core/store/derived.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::AddFlight;
using testing::Flight;
using testing::NewStore;
using testing::TempDir;

class Timetable : public ::testing::Test {
  protected:
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");

    // By default a flight runs daily. Each place in dias holds its weekday's digit or 0, from
    // Monday on, so "0200000" is Tuesday only.
    void Add(const char* voo, const char* dep, const char* dest, const char* eobt, const char* eet,
             const char* tipo = "B738/M", const char* dias = "1234567") {
        AddFlight(store, {.voo = voo,
                          .dep = dep,
                          .dest = dest,
                          .eobt = eobt,
                          .eet = eet,
                          .tipo = tipo,
                          .dias = dias});
    }
    // The fill has to come first and use the same code: a flight's hora may still be empty or hold
    // the time at its other end.
    ResultSet Build(TimetableInput in, int fuso) {
        FillHora(store, in.code);
        return RunTimetable(store, in, fuso);
    }
};

// "Horario voo" of each row, in the result's order.
std::string Listing(const ResultSet& rs) {
    std::string out;
    for (std::size_t r = 0; r < rs.rowCount(); ++r) {
        if (r) out += " | ";
        out += std::string(rs.value(r, "Horario")) + " " + std::string(rs.value(r, "voo"));
    }
    return out;
}

// The flight numbers of a result, sorted.
std::string Flights(const ResultSet& rs) {
    std::vector<std::string> v;
    for (std::size_t r = 0; r < rs.rowCount(); ++r) v.emplace_back(rs.value(r, "voo"));
    // Sorting frees the filter tests from the row order. Repeats are kept, so a flight listed
    // twice would show.
    std::sort(v.begin(), v.end());
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : " ") + s;
    return out;
}

TEST_F(Timetable, RefusalsOfTheBuild) {
    Add("TAM3001", "SBGR", "SBCT", "10:00", "01:00");
    struct Case {
        const char* code;
        const char* message;  // nullptr: accepted
    };
    // The only flight goes from SBGR to SBCT. A code is accepted when some flight arrives there,
    // which is why SBGR is refused although it is in the store.
    const Case cases[] = {
        {"", kNoAerodromeText},          {"SB", kUnknownAerodromeText},  // exact, no partial match
        {"SBGR", kUnknownAerodromeText},                                 // only ever a departure
        {"SBC%", kUnknownAerodromeText}, {"SBC_", kUnknownAerodromeText},
        {"'", kUnknownAerodromeText},    {"SBCT", nullptr},
    };
    for (const auto& c : cases) {
        const TimetableInput input{c.code, {}, {}, TimetableDay::All};
        auto refusal = CheckTimetable(input);
        // The store is asked only when the input itself passes, so an empty code gets the message
        // for a missing aerodrome, not the one for an unknown one.
        if (!refusal) refusal = CheckTimetableAerodrome(store, input.code);
        if (c.message == nullptr) {
            EXPECT_FALSE(refusal) << c.code;
            continue;
        }
        // Must stop the test on failure, as the next lines dereference refusal.
        ASSERT_TRUE(refusal) << c.code;
        EXPECT_EQ(refusal->message, c.message) << c.code;
        EXPECT_EQ(refusal->focus, InputField::First) << c.code;
    }
    EXPECT_EQ(std::string(kNoAerodromeText),
              "ERRO - Voce deve com ICAO da localidade.\nex: SBCT  SBSP  SBEG");
}

TEST_F(Timetable, ColumnsInTheirOrderWithLocalTimes) {
    Add("GLO0001", "SBCT", "SBSP", "10:00", "01:30");  // departure
    Add("GLO0002", "SBSP", "SBCT", "10:00", "01:30");  // arrival
    const ResultSet rs = Build({"SBCT", {}, {}, TimetableDay::All}, 3);
    const std::vector<std::string> columns = {"Horario", "dep", "dest", "voo", "tipo",
                                              "rota",    "vel", "fl",   "obs", "dias",
                                              "desde",   "ate", "eobt", "eet"};
    EXPECT_EQ(rs.columns(), columns);
    ASSERT_EQ(rs.rowCount(), 2u);
    // With a fuso of 3, the departure at 10:00 UTC shows as 07:00, and the arrival at 10:00 plus
    // 01:30, 11:30 UTC, as 08:30.
    EXPECT_EQ(Listing(rs), "07:00 GLO0001 | 08:30 GLO0002");
    for (std::size_t r = 0; r < 2; ++r) {
        // eobt is shifted by the same fuso for the arrival too, though that flight leaves from
        // another aerodrome; eet is a duration and is not shifted.
        EXPECT_EQ(rs.value(r, "eobt"), "07:00") << r;
        EXPECT_EQ(rs.value(r, "eet"), "01:30") << r;
    }
    EXPECT_EQ(rs.value(0, "rota"), "DCT NAXOP UZ45 VUKIK DCT");
    EXPECT_EQ(rs.value(0, "ate"), "UFN   ") << "texts as stored, untrimmed";
}

TEST_F(Timetable, ArrivalAfterMidnightUtcListedInLocalOrder) {
    Add("GLO0001", "SBCT", "SBSP", "00:59", "01:00");  // 21:59 local
    Add("GLO0002", "SBSP", "SBCT", "23:30", "01:30");  // arrives 01:00 UTC: 22:00 local
    Add("GLO0003", "SBCT", "SBRJ", "03:00", "01:00");  // 00:00 local
    Add("GLO0004", "SBSP", "SBCT", "20:00", "01:59");  // arrives 21:59 UTC: 18:59 local
    Add("GLO0005", "SBCT", "SBCT", "12:00", "00:50");  // leaves and returns: listed once
    const ResultSet rs = Build({"SBCT", {}, {}, TimetableDay::All}, 3);
    // The order is that of the local time of day. By UTC, GLO0001 at 00:59 would come first; three
    // hours earlier it is 21:59, and GLO0003 at 03:00 UTC leads the list as 00:00. GLO0002 has its
    // hora on the next base day, yet falls into place at 22:00.
    EXPECT_EQ(Listing(rs),
              "00:00 GLO0003 | 09:00 GLO0005 | 18:59 GLO0004 | 21:59 GLO0001 | 22:00 GLO0002");
}

TEST_F(Timetable, SecondAerodromeBuiltRightAfterTheFirst) {
    Add("GLO0001", "SBCT", "SBSP", "10:00", "01:30");
    Add("GLO0002", "SBSP", "SBCT", "14:00", "01:30");
    EXPECT_EQ(Listing(Build({"SBCT", {}, {}, TimetableDay::All}, 0)),
              "10:00 GLO0001 | 15:30 GLO0002");
    // SBSP is accepted while hora still holds the times for SBCT, since the check does not depend
    // on which aerodrome was filled last.
    ASSERT_FALSE(CheckTimetableAerodrome(store, "SBSP"));
    // Both rows change sides: GLO0001 now arrives, at 10:00 plus 01:30, and GLO0002 now leaves, at
    // 14:00.
    EXPECT_EQ(Listing(Build({"SBSP", {}, {}, TimetableDay::All}, 0)),
              "11:30 GLO0001 | 14:00 GLO0002");
}

TEST_F(Timetable, WeekdayItemsAndFiltersOfAll) {
    Add("GLO1001", "SBCT", "SBSP", "06:00", "01:00", "B738/M", "1000000");
    Add("GLO1002", "SBSP", "SBCT", "07:00", "01:00", "A320/M", "0200000");
    Add("TAM3001", "SBGR", "SBCT", "08:00", "01:00", "B737/M", "1234567");
    Add("AZU4001", "SBCT", "SBKP", "09:00", "01:00", "E195/M", "0000007");
    Add("X_Y0001", "SBCT", "SBPA", "10:00", "01:00", "B7'7/M", "0030000");
    Add("GLO9999", "SBSP", "SBRJ", "11:00", "01:00", "B738/M", "1234567");  // elsewhere

    struct Case {
        TimetableDay day;
        const char* airline;
        const char* type;
        const char* flights;
    };
    // A weekday item looks only at dias: Seg with airline GLO still lists TAM3001. With All,
    // airline and type must both match: GLO with 73 drops GLO1002, an A320. Were "_" a wildcard,
    // it would list all five flights and G_O would find the GLO ones.
    const Case cases[] = {
        {TimetableDay::All, "", "", "AZU4001 GLO1001 GLO1002 TAM3001 X_Y0001"},
        {TimetableDay::Seg, "GLO", "", "GLO1001 TAM3001"},  // the weekday stands alone
        {TimetableDay::Ter, "", "E195", "GLO1002 TAM3001"},
        {TimetableDay::Qua, "ZZZ", "ZZZ", "TAM3001 X_Y0001"},
        {TimetableDay::Qui, "", "", "TAM3001"},
        {TimetableDay::Dom, "", "", "AZU4001 TAM3001"},
        {TimetableDay::All, "GLO", "73", "GLO1001"},
        {TimetableDay::All, "GLO", "", "GLO1001 GLO1002"},
        {TimetableDay::All, "LO", "", "GLO1001 GLO1002"},  // anywhere in the number
        {TimetableDay::All, "", "73", "GLO1001 TAM3001"},
        {TimetableDay::All, "G%", "", "GLO1001 GLO1002"},  // "%" keeps its meaning
        {TimetableDay::All, "_", "", "X_Y0001"},           // "_" stands for itself
        {TimetableDay::All, "G_O", "", ""},
        {TimetableDay::All, "", "'", "X_Y0001"},  // a quote is just a character
        {TimetableDay::All, "' OR", "", ""},
        {TimetableDay::All, "ZZZ", "", ""},
    };
    for (const auto& c : cases) {
        const TimetableInput in{"SBCT", c.airline, c.type, c.day};
        // The day's numeric value picks its text from the items, a match that the next test
        // checks.
        EXPECT_EQ(Flights(Build(in, 0)), c.flights)
            << TimetableDayItems()[static_cast<int>(c.day)] << " airline '" << c.airline
            << "' type '" << c.type << "'";
    }
}

TEST(TimetableDays, ItemsAndTheirTexts) {
    const char* const expected[] = {"SEG", "TER", "QUA", "QUI", "SEX", "SAB", "DOM", "ALL"};
    ASSERT_EQ(TimetableDayItems().size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_STREQ(TimetableDayItems()[i], expected[i]);
        // An item's position must equal the value of its enumerator, so reordering either list
        // alone breaks this.
        EXPECT_EQ(TimetableDayFromText(expected[i]), static_cast<TimetableDay>(i)) << expected[i];
    }
    // Only the exact text in capitals is accepted; other input gives an empty result, not a
    // default day.
    for (const char* bad : {"", "seg", "SEGUNDA", "X"})
        EXPECT_FALSE(TimetableDayFromText(bad)) << bad;
}

TEST(TimetableLayoutTest, FourteenColumnsWithTheirWidths) {
    // This order differs from the query's columns, where voo is fourth rather than second, so a
    // column has to be matched to its data by field name, not by position.
    const char* fields[] = {"Horario", "voo",  "dep", "dest", "tipo", "rota",  "vel",
                            "fl",      "eobt", "eet", "dias", "obs",  "desde", "ate"};
    const int widths[] = {45, 65, 40, 40, 45, 265, 40, 30, 45, 45, 47, 265, 43, 43};
    const auto layout = TimetableLayout();
    ASSERT_EQ(layout.size(), 14u);
    for (std::size_t i = 0; i < 14; ++i) {
        EXPECT_STREQ(layout[i].field, fields[i]) << i;
        EXPECT_EQ(layout[i].width, widths[i]) << i;
    }
}

// The statements the store prepares, captured through the engine's trace hook.
int CaptureStatement(unsigned, void* context, void* statement, void*) {
    auto* seen = static_cast<std::vector<std::string>*>(context);
    // For this kind of event SQLite passes the prepared statement. sqlite3_sql gives its text with
    // the parameters still as placeholders, so it can be prepared again for its plan; the text is
    // copied because it goes when the statement is finalized.
    seen->emplace_back(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    return 0;
}

// The plan's details, one line each.
std::string Plan(const Store& store, const std::string& sql, const Params& params) {
    // The prefix makes SQLite describe the statement without running it, so even the fill's UPDATE
    // changes nothing here.
    const ResultSet rs = store.Query("EXPLAIN QUERY PLAN " + sql, params);
    std::string out;
    for (std::size_t r = 0; r < rs.rowCount(); ++r)
        out += std::string(rs.value(r, "detail")) + "\n";
    return out;
}

TEST_F(Timetable, FillAndQueryReadTheDepAndDestIndexes) {
    // Many aerodromes, each with few flights, as in the published sets.
    for (int i = 0; i < 300; ++i) {
        // The codes run from SA10 to SA99 and from SB10 to SB99, so each has three or four of the
        // 300 flights; i = 13 gives SA23 and SB11. With so few rows per code, an index is worth
        // using, and none of these flights touches SBCT.
        const std::string a = "SA" + std::to_string(10 + i % 90);
        const std::string b = "SB" + std::to_string(10 + (i * 7) % 90);
        Add("GLO0001", a.c_str(), b.c_str(), "10:00", "01:00");
    }
    Add("GLO0002", "SBCT", "SBSP", "10:00", "01:00");
    // A store as made, then given the indexes of the time there; each without statistics, then
    // with them.
    for (int round = 0; round < 4; ++round) {
        // Rounds 0 and 1 use the indexes of a new store, 2 and 3 the time order ones. The store is
        // shared, so what a round adds remains for those after it.
        const bool ordered = round >= 2, analyzed = round % 2 == 1;
        SCOPED_TRACE(std::string(ordered ? "time order indexes, " : "") +
                     (analyzed ? "with statistics" : "without statistics"));
        if (round == 2) {
            Store::Transaction t(store);
            AddTimeOrderIndexes(store);
            t.Commit();
        }
        if (analyzed) store.ExecuteScript("ANALYZE");
        // Cleared, so that the fill has its rows to write again in every round.
        store.ExecuteScript("UPDATE cs SET hora = NULL");
        std::vector<std::string> seen;
        sqlite3_trace_v2(store.Handle(), SQLITE_TRACE_STMT, CaptureStatement, &seen);
        FillHora(store, "SBCT");
        // Marks where the fill's statements end in seen; the ones after it come from the two
        // RunTimetable calls.
        const std::size_t fill = seen.size();
        RunTimetable(store, {"SBCT", "GLO", "73", TimetableDay::All}, 3);
        RunTimetable(store, {"SBCT", {}, {}, TimetableDay::Seg}, 3);
        // The hook holds a pointer to seen, which ends with this round, so it must be removed
        // before then.
        sqlite3_trace_v2(store.Handle(), 0, nullptr, nullptr);
        const auto update = std::find_if(seen.begin(), seen.begin() + fill, [](const auto& sql) {
            return sql.starts_with("UPDATE cs");
        });
        // Stops here if the fill wrote nothing, as update is dereferenced below.
        ASSERT_NE(update, seen.begin() + fill);

        // FillHora: both indexes at once. The timetable: each of its statements one of them
        // (or both); given the time order indexes, in the order of the time there, so without a
        // sort of its rows.
        const std::string fillPlan = Plan(store, *update, {std::string("SBCT")});
        // SQLite's name for answering an OR with a separate index search for each side, here dep
        // and dest.
        EXPECT_NE(fillPlan.find("MULTI-INDEX OR"), std::string::npos) << *update << fillPlan;
        bool dep = false, dest = false;
        std::size_t queries = 0;
        for (std::size_t i = fill; i < seen.size(); ++i) {
            if (seen[i].find("FROM cs") == std::string::npos ||
                seen[i].find("sqlite_master") != std::string::npos)
                continue;
            ++queries;
            // Any parameter stays unbound, which SQLite reads as NULL.
            const std::string plan = Plan(store, seen[i], {});
            // A match on the start of the name, so an index whose name goes on after cs_dep counts
            // too. The flags add up over the statements, since one of them may use just one of the
            // two indexes.
            dep = dep || plan.find("USING INDEX cs_dep") != std::string::npos;
            dest = dest || plan.find("USING INDEX cs_dest") != std::string::npos;
            // SCAN would mean reading through cs instead of searching it for the aerodrome.
            EXPECT_EQ(plan.find("SCAN cs"), std::string::npos) << seen[i] << "\n" << plan;
            // At most the rows of one minute are sorted (the arrivals' index holds dep before
            // linha); the flights without a time (none from an import) may be.
            if (ordered && seen[i].find("IS NULL AND") == std::string::npos) {
                EXPECT_EQ(plan.find("USE TEMP B-TREE FOR ORDER BY"), std::string::npos)
                    << seen[i] << "\n"
                    << plan;
            }
        }
        // If no statement got past the filter above, the loop would have checked nothing.
        EXPECT_GT(queries, 0u);
        EXPECT_TRUE(dep && dest);
    }
}

}  // namespace
}  // namespace rpl
