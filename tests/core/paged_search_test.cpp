// The paged result of a search: the same rows and cells as the result held whole, the same title
// sorts as the in-memory sort (ties, NULLs, case and non-ASCII bytes included), the store as it
// was when the search ran, and a fill that stops when asked.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <string>
#include <vector>

#include "core/error.h"
#include "core/queries/flight_store.h"
#include "core/queries/paged_search.h"
#include "core/queries/searches.h"
#include "core/store/columns.h"
#include "core/store/store.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::AddFlight;
using testing::TempDir;

// More rows than the pages a paged result keeps, with many ties in every column.
constexpr int kFlights = 2500;

std::vector<std::string> Rows(const ResultSet& rs) {
    std::vector<std::string> rows;
    for (std::size_t r = 0; r < rs.rowCount(); ++r) {
        std::string row;
        for (std::size_t c = 0; c < rs.columnCount(); ++c) row += std::string(rs.value(r, c)) + "|";
        rows.push_back(row);
    }
    return rows;
}

// Reads the rows from the last to the first, so that the pages are read out of order.
std::vector<std::string> RowsBackwards(const ResultSet& rs) {
    std::vector<std::string> rows(rs.rowCount());
    for (std::size_t r = rs.rowCount(); r-- > 0;)
        for (std::size_t c = 0; c < rs.columnCount(); ++c)
            rows[r] += std::string(rs.value(r, c)) + "|";
    return rows;
}

class PagedSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        Store::Create(path);
        Store store = OpenFlightStore(path);
        const char* voos[] = {"GLO1", "glo1", "GLO2", "TAM7", "tam7", "AZU3", "GLO1"};
        const char* deps[] = {"SBSP", "SBRJ", "SBGR", "sbsp", "SBCT"};
        const char* rotas[] = {"DCT UZ45", "DCT ÃBC", "dct uz45", "", "UZ45 DCT ZZZ"};
        const char* tipos[] = {"B738/M", "A320/M", "B737/M"};
        const char* eobts[] = {"10:00", "23:30", "00:15", "10:00", "07:45", "02:59"};
        Store::Transaction t(store);
        for (int i = 0; i < kFlights; ++i)
            AddFlight(store, {.voo = voos[i % 7],
                              .dep = deps[i % 5],
                              .dest = deps[(i / 5) % 5],
                              .eobt = eobts[i % 6],
                              .tipo = tipos[i % 3],
                              .rota = rotas[(i / 3) % 5],
                              .obs = i % 11 == 0 ? "RMK/CONEXÃO" : ""});
        // NULLs read as empty text and sort with it.
        store.Execute("UPDATE cs SET dep = NULL WHERE linha % 13 = 0");
        store.Execute("UPDATE cs SET obs = NULL WHERE linha % 17 = 0");
        t.Commit();
    }

    ResultSet Paged(const Store& store, const SearchInput& input, const TimeView& view = 3) {
        ResultSet rs;
        PageSearch(store, input, view, rs, {});
        return rs;
    }

    TempDir dir;
    std::filesystem::path path = dir / "cs.sss";
};

const SearchInput kSearches[] = {
    {SearchKind::Route, "", {}},
    {SearchKind::Route, "UZ45", {}},
    {SearchKind::Route, "ÃB", {}, NumberOrder::LocalDeparture, true},
    {SearchKind::Number, "GLO", {}},
    {SearchKind::Number, "1", {}, NumberOrder::FlightNumber},
    {SearchKind::OriginDestination, "SBSP", "SBRJ"},
    {SearchKind::Type, "B73", {}},
};

TEST_F(PagedSearch, HoldsTheRowsOfTheSearchHeldWhole) {
    const Store store = OpenFlightStore(path);
    for (const SearchInput& input : kSearches) {
        SCOPED_TRACE(input.text);
        const ResultSet held = RunSearch(store, input, 3);
        const ResultSet paged = Paged(store, input);
        ASSERT_TRUE(paged.paged());
        ASSERT_GT(held.rowCount(), 0u);
        EXPECT_EQ(paged.columns(), held.columns());
        EXPECT_EQ(Rows(paged), Rows(held));
        EXPECT_EQ(RowsBackwards(paged), Rows(held));
    }
}

// A title sort of the paged result re-reads the keys in the clicked order: the rows must be those
// of the stable in-memory sort of the whole result, ties in the statement's order.
TEST_F(PagedSearch, SortsExactlyAsTheWholeResultSortsInMemory) {
    const Store store = OpenFlightStore(path);
    for (const SearchInput& input : {kSearches[0], kSearches[3], kSearches[6], kSearches[2]}) {
        ResultSet held = RunSearch(store, input, 3);
        ResultSet paged = Paged(store, input);
        for (const std::string& column : held.columns()) {
            for (const char* direction : {" ASC", " DESC"}) {
                const std::string sort = column + direction;
                SCOPED_TRACE(input.text + ": " + sort);
                held.setSortText(sort);
                paged.setSortText(sort);
                EXPECT_EQ(paged.sortText(), held.sortText());
                ASSERT_EQ(Rows(paged), Rows(held));
            }
        }
        // Back to the statement's order.
        held.setSortText("");
        paged.setSortText("");
        EXPECT_EQ(paged.sortText(), "");
        EXPECT_EQ(Rows(paged), Rows(held));
        EXPECT_THROW(paged.setSortText("voo SIDEWAYS"), Error);
    }
}

TEST_F(PagedSearch, ShowsTheStoreAsItWasWhenTheSearchRan) {
    const Store store = OpenFlightStore(path);
    const SearchInput all{SearchKind::Route, "", {}};
    const std::vector<std::string> before = Rows(RunSearch(store, all, 3));
    ResultSet paged = Paged(store, all);
    ASSERT_EQ(paged.value(0, "voo"), "AZU3");  // one page read before the change
    {
        Store writer = OpenFlightStore(path);
        Store::Transaction t(writer);
        writer.Execute("DELETE FROM cs WHERE linha % 2 = 0");
        writer.Execute("UPDATE cs SET voo = 'XXX9', rota = 'MUDOU'");
        t.Commit();
    }
    EXPECT_EQ(Rows(paged), before);
    paged.setSortText("rota DESC");
    EXPECT_EQ(paged.rowCount(), before.size());
    EXPECT_NE(paged.value(0, "rota"), "MUDOU");
    // A new search sees the change.
    EXPECT_EQ(Paged(store, all).rowCount(), before.size() - before.size() / 2);
}

TEST_F(PagedSearch, KnowsTheCountOfEveryFlightBeforeItsRows) {
    const Store store = OpenFlightStore(path);
    const struct {
        SearchInput input;
        TimeView view;
        bool known;
    } cases[] = {
        {{SearchKind::Route, "", {}}, 3, true},
        {{SearchKind::Route, "UZ", {}}, 3, false},
        {{SearchKind::Route, "", {}},
         {3, TimeMode::Fuso, std::chrono::sys_days(std::chrono::year(2026) / 3 / 4)},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.text + (c.view.date ? " with a date" : ""));
        std::optional<std::size_t> atFirstBatch;
        bool first = true;
        ResultSet rs;
        PageSearch(store, c.input, c.view, rs,
                   {[&] {
                        if (first) atFirstBatch = rs.expectedRows();
                        first = false;
                    },
                    {},
                    {}});
        if (c.known)
            EXPECT_EQ(atFirstBatch, std::optional<std::size_t>(kFlights));
        else
            EXPECT_FALSE(atFirstBatch.has_value());
    }
}

TEST_F(PagedSearch, AStopEndsTheReadingWithTheRowsReadSoFar) {
    const Store store = OpenFlightStore(path);
    const SearchInput all{SearchKind::Route, "", {}};
    const std::vector<std::string> whole = Rows(RunSearch(store, all, 3));
    int batches = 0;
    ResultSet rs;
    PageSearch(store, all, 3, rs, {[&] { ++batches; }, [&] { return batches >= 3; }, {}});
    ASSERT_GT(rs.rowCount(), 0u);
    ASSERT_LT(rs.rowCount(), whole.size());
    EXPECT_EQ(Rows(rs), std::vector<std::string>(whole.begin(), whole.begin() + rs.rowCount()));
    // Its sort reads every row all the same.
    rs.setSortText("voo ASC");
    EXPECT_EQ(rs.rowCount(), whole.size());
}

// A window's paint while another thread sorts the result on its connection does not wait for the
// sort's long step: the cells it asks for read empty, and are there once the step is over.
TEST_F(PagedSearch, CellsAskedForWhileAnotherThreadSortsReadEmptyAndComeAfter) {
    Store store = OpenFlightStore(path);
    // Enough rows that the sort holds the engine for a while.
    store.Execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 39) "
        "INSERT INTO cs (" +
        FlightColumnList() + ") SELECT " + FlightColumnList("cs.") + " FROM cs, n");
    ResultSet rs;
    PageSearch(store, {SearchKind::Route, "", {}}, 3, rs, {});
    ResultSet::Sorted sorted = rs.SortOf("eobt DESC");
    std::atomic<bool> started = false, ended = false;
    std::thread sorter([&] {
        started = true;
        sorted.Read();
        ended = true;
    });
    while (!started) std::this_thread::yield();
    // Rows far apart, so each read is a page not held yet.
    bool anyEmpty = false;
    // A pause between reads, as between a window's paints: a loop without one kept the sort's
    // thread from the connection it shares, and the sort took minutes on a busy machine.
    for (std::size_t row = 0; !ended; row = (row + 997) % rs.rowCount()) {
        if (rs.value(row, "voo").empty()) anyEmpty = true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    sorter.join();
    EXPECT_TRUE(anyEmpty) << "no read came while the sort's step ran";
    rs.setSorted(std::move(sorted));
    EXPECT_EQ(rs.sortText(), "eobt DESC");
    EXPECT_NE(rs.value(rs.rowCount() - 1, "voo"), "");
}

TEST_F(PagedSearch, AStoreWithoutAWriteAheadLogHoldsTheRowsWhole) {
    {
        Store store = OpenFlightStore(path);
        store.ExecuteScript("PRAGMA journal_mode = DELETE");
    }
    const Store store = OpenFlightStore(path);
    const SearchInput input{SearchKind::Number, "GLO", {}};
    const ResultSet rs = Paged(store, input);
    EXPECT_FALSE(rs.paged());
    EXPECT_EQ(Rows(rs), Rows(RunSearch(store, input, 3)));
}

// The window's store moved away after it was opened, another file or none in its place: no second
// connection can be had to it, and the rows are read whole through the one there is.
TEST_F(PagedSearch, AStoreNoLongerAtItsPathHoldsTheRowsWhole) {
    for (const char* inItsPlace : {"", "not a database"}) {
        SCOPED_TRACE(inItsPlace);
        const Store store = OpenFlightStore(path);
        const SearchInput input{SearchKind::Number, "GLO", {}};
        const std::vector<std::string> expected = Rows(RunSearch(store, input, 3));
        const std::filesystem::path elsewhere = dir / "elsewhere.sss";
        std::filesystem::rename(path, elsewhere);
        if (*inItsPlace != '\0') testing::WriteFile(path, inItsPlace);
        const ResultSet rs = Paged(store, input);
        EXPECT_FALSE(rs.paged());
        EXPECT_EQ(Rows(rs), expected);
        std::filesystem::rename(elsewhere, path);
    }
}

}  // namespace
}  // namespace rpl
