// The carrier set, the bulk import of the 33 files and the single-file load of the VRG file.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/acquisition/bulk_import.h"
#include "core/acquisition/carrier_set.h"
#include "core/acquisition/single_load.h"
#include "core/error.h"
#include "core/queries/searches.h"
#include "core/store/derived.h"
#include "core/store/store.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::WriteFile;

using testing::AddFlight;
using testing::NewStore;
using testing::TempDir;

std::string Pad(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string FlightLine(const std::string& voo, const std::string& eobt = "0820") {
    return "   151017 UFN    1234500 " + Pad(voo, 7) + " B738/M SBRJ" + eobt + " N0448 300 " +
           Pad("DCT NAXOP UZ45 VUKIK DCT", 36) + "SBSP0052 " + Pad("EQPT/SDFGIKRWXY", 30);
}

std::string Designator(std::string_view name) { return std::string(name.substr(0, 3)); }

// A carrier file with a page header and `flights` flight lines, each with a continuation line.
std::string CarrierText(std::string_view name, int flights,
                        const std::string& validity = "12Out2017", int badLine = -1) {
    const std::string code = Designator(name);
    std::string text = "\r\n   Planos de Voo Repetitivos\r\n\r\nCIA: " + code +
                       "     INICIO DE VALIDADE: " + validity + "     PAG.: 1\r\n" +
                       std::string(137, '-') + "\r\n   VALIDO VALIDO DIAS OP  IDENT\r\n\r\n";
    for (int i = 1; i <= flights; ++i) {
        text +=
            FlightLine(code + std::to_string(1000 + i), i == badLine ? "2400" : "0820") + "\r\n";
        text += std::string(104, ' ') + "PBN/A1B1D1O1S2\r\n";
    }
    return text;
}

int FlightsOf(int importIndex) { return importIndex % 3 + 1; }  // 1 to 3 flights per file

class CarrierFiles : public ::testing::Test {
  protected:
    TempDir dir;
    std::filesystem::path rpl = dir / "rpl";
    Store store = NewStore(dir / "cs.sss");
    int total = 0;

    void SetUp() override {
        std::filesystem::create_directories(rpl);
        int index = 0;
        for (const Carrier& c : ImportList()) {
            ++index;
            WriteFile(rpl / c.name, CarrierText(c.name, FlightsOf(index),
                                                c.name == "VRG-CS.TXT" ? "01/03/26" : "99/99/99"));
            total += FlightsOf(index);
        }
    }

    // The store before an import: a flight and a validity of its own.
    void Earlier() {
        AddFlight(store, {});
        store.Execute("INSERT INTO efetivacao VALUES ('antes')");
    }

    void ExpectEarlier() {
        EXPECT_EQ(CountFlights(store), 1);
        EXPECT_EQ(store.QueryText("SELECT voo FROM cs"), "GLO1001");
        EXPECT_EQ(StoredValidity(store), "antes");
    }

    std::vector<std::string> Voos() {
        const ResultSet rows = store.Query("SELECT voo FROM cs ORDER BY linha");
        std::vector<std::string> voos;
        for (std::size_t r = 0; r < rows.rowCount(); ++r) voos.emplace_back(rows.value(r, 0));
        return voos;
    }

    std::string Dump() {
        const ResultSet rows = store.Query("SELECT * FROM cs ORDER BY linha");
        std::string dump;
        for (std::size_t r = 0; r < rows.rowCount(); ++r)
            for (std::size_t c = 0; c < rows.columnCount(); ++c)
                dump.append(rows.value(r, c)).append("|");
        return dump;
    }

    std::string ImportError(const std::filesystem::path& folder) {
        try {
            BulkImport(store, folder);
        } catch (const ImportFailed& e) {
            return e.Labelled();
        }
        return "(no error)";
    }
};

TEST(CarrierSet, TheImportListInItsOrderWithItsGuardModes) {
    const std::vector<std::string> expected = {
        "BET", "FLB", "GSA", "TSD", "VBR", "ARG", "LLB", "PEP", "SKC", "ABJ", "PUA",
        "TVJ", "PLY", "MSQ", "TIB", "TTL", "NES", "RLE", "RSL", "PTN", "GLO", "ONE",
        "VSP", "TAM", "VRG", "ACA", "BAW", "DAL", "SWR", "AAL", "LAP", "UAL", "AVA"};
    const auto list = ImportList();
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(list[i].name, expected[i] + "-CS.TXT");
        EXPECT_EQ(list[i].guard, i < 8 ? GuardMode::kUnguarded : GuardMode::kGuarded);
    }
}

TEST(CarrierSet, TheDownloadListInItsOrderWithTheSameNames) {
    const std::vector<std::string> expected = {
        "ACA", "BAW", "DAL", "SWR", "AAL", "LAP", "UAL", "AVA", "BET", "FLB", "GSA",
        "TSD", "VBR", "ARG", "LLB", "PEP", "SKC", "ABJ", "PUA", "TVJ", "PLY", "MSQ",
        "TIB", "TTL", "NES", "RLE", "RSL", "PTN", "GLO", "ONE", "VSP", "TAM", "VRG"};
    const auto list = DownloadList();
    ASSERT_EQ(list.size(), expected.size());
    std::set<std::string_view> imported, downloaded;
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->name, expected[i] + "-CS.TXT") << i + 1;
        downloaded.insert(list[i]->name);
        imported.insert(ImportList()[i].name);
    }
    EXPECT_EQ(downloaded, imported);
    EXPECT_EQ(downloaded.size(), 33u);
    EXPECT_EQ(downloaded.count("RLS-CS.TXT"), 0u);
}

TEST_F(CarrierFiles, ImportsEveryFlightLineInListOrderAndTheValidity) {
    Earlier();
    const BulkImportResult result = BulkImport(store, rpl);
    EXPECT_EQ(result.rows, total);
    EXPECT_EQ(result.dropped, 0);
    EXPECT_EQ(result.validity, "01/03/26");
    EXPECT_EQ(StoredValidity(store), "01/03/26");
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM efetivacao"), 1);
    ASSERT_EQ(result.files.size(), 33u);
    std::vector<std::string> expected;
    int index = 0;
    for (const Carrier& c : ImportList()) {
        ++index;
        EXPECT_EQ(result.files[index - 1].name, c.name);
        EXPECT_EQ(result.files[index - 1].rows, FlightsOf(index)) << c.name;
        for (int i = 1; i <= FlightsOf(index); ++i)
            expected.push_back(Designator(c.name) + std::to_string(1000 + i));
    }
    EXPECT_EQ(Voos(), expected);
    EXPECT_EQ(store.QueryInt("SELECT min(linha) FROM cs"), 1);
    EXPECT_EQ(store.QueryInt("SELECT max(linha) FROM cs"), total);
}

TEST_F(CarrierFiles, ImportingTwiceGivesTheSameRows) {
    BulkImport(store, rpl);
    const std::string first = Dump();
    BulkImport(store, rpl);
    EXPECT_EQ(Dump(), first);
    EXPECT_EQ(CountFlights(store), total);
    EXPECT_EQ(store.QueryInt("SELECT max(linha) FROM cs"), total);
}

// The count and the trigram index, dropped for the load and rebuilt once, come back whole, also
// into a store an older version made; the single load then keeps them through its triggers.
TEST_F(CarrierFiles, TheImportKeepsTheCountAndTheNumberIndexAlsoInAnOlderStore) {
    auto objects = [](const Store& s) {
        return s.QueryText(
            "SELECT group_concat(type || ' ' || name || ' ' || ifnull(sql, ''), '\n') FROM "
            "(SELECT * FROM sqlite_master ORDER BY name)");
    };
    TempDir fresh;
    const std::string schema = objects(NewStore(fresh / "cs.sss"));
    auto expectWhole = [&](std::int64_t flights) {
        EXPECT_EQ(objects(store), schema);
        EXPECT_EQ(KeptFlightCount(store), flights);
        EXPECT_EQ(store.QueryInt("SELECT count(*) FROM cs"), flights);
        const SearchInput in{SearchKind::Number, "1001", {}};
        EXPECT_EQ(RunSearch(store, in, 0).rowCount(),
                  static_cast<std::size_t>(
                      store.QueryInt("SELECT count(*) FROM cs WHERE voo LIKE '%1001%'")));
    };
    for (bool older : {false, true}) {
        SCOPED_TRACE(older ? "older store" : "current store");
        AddFlight(store, {});
        if (older)
            store.ExecuteScript(
                "DROP TRIGGER cs_contagem_insert; DROP TRIGGER cs_contagem_delete; DROP TRIGGER "
                "cs_voo_insert; DROP TRIGGER cs_voo_delete; DROP TRIGGER cs_voo_update; DROP "
                "TABLE contagem; DROP TABLE cs_voo_trigramas");
        BulkImport(store, rpl);
        expectWhole(total);
        const std::int64_t vrg = SingleLoad(store, rpl).rows;
        expectWhole(total + vrg);
    }
}

TEST_F(CarrierFiles, AFailureLeavesTheEarlierFlightsAndValidity) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> spoil;
        const char* error;
    };
    const Case cases[] = {
        {"first file missing", [](const auto& rpl) { std::filesystem::remove(rpl / "BET-CS.TXT"); },
         "BET-CS.TXT: File not found"},
        {"a later file missing",
         [](const auto& rpl) { std::filesystem::remove(rpl / "AVA-CS.TXT"); },
         "AVA-CS.TXT: File not found"},
        {"no rpl folder", [](const auto& rpl) { std::filesystem::remove_all(rpl); },
         "BET-CS.TXT: Invalid filename"},
        {"bad eobt in an unguarded file",
         [](const auto& rpl) {
             WriteFile(rpl / "GSA-CS.TXT", CarrierText("GSA-CS.TXT", 3, "x", 2));
         },
         "GSA-CS.TXT: '24:00' is not a valid time"},
        // What a download of empty answers or error pages used to leave behind.
        {"every file empty",
         [](const auto& rpl) {
             for (const Carrier& c : ImportList()) WriteFile(rpl / c.name, "");
         },
         "Nenhum voo nos arquivos das companhias: a importação foi recusada e os voos do banco "
         "foram mantidos"},
        {"every file a page without flight lines",
         [](const auto& rpl) {
             for (const Carrier& c : ImportList())
                 WriteFile(rpl / c.name, "<html><body>Manutencao</body></html>\r\n");
         },
         "Nenhum voo nos arquivos das companhias: a importação foi recusada e os voos do banco "
         "foram mantidos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir other;
        const std::filesystem::path copy = other / "rpl";
        std::filesystem::copy(rpl, copy);
        c.spoil(copy);
        store.Execute("DELETE FROM cs");
        store.Execute("DELETE FROM efetivacao");
        Earlier();
        EXPECT_EQ(ImportError(copy), c.error);
        ExpectEarlier();
    }
}

TEST_F(CarrierFiles, NoFlightsIntoAnEmptyStoreIsNoRefusal) {
    for (const Carrier& c : ImportList()) WriteFile(rpl / c.name, "INICIO DE VALIDADE: 010326\r\n");
    const BulkImportResult result = BulkImport(store, rpl);
    EXPECT_EQ(result.rows, 0);
    EXPECT_EQ(StoredValidity(store), "010326");
}

TEST_F(CarrierFiles, ABadLineInAGuardedFileIsDroppedAndTheImportGoesOn) {
    Earlier();
    WriteFile(rpl / "GLO-CS.TXT", CarrierText("GLO-CS.TXT", 3, "x", 2));
    const BulkImportResult result = BulkImport(store, rpl);
    const int glo = 3 - FlightsOf(21);  // GLO is the 21st file
    EXPECT_EQ(result.rows, total + glo - 1);
    EXPECT_EQ(result.dropped, 1);
    EXPECT_EQ(result.files[20].name, "GLO-CS.TXT");
    EXPECT_EQ(result.files[20].rows, 2);
    EXPECT_EQ(result.files[20].dropped, 1);
    EXPECT_EQ(result.files[20].firstDropped, "'24:00' is not a valid time");
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM cs WHERE voo = 'GLO1002'"), 0);
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM cs WHERE voo = 'GLO1003'"), 1);
    EXPECT_EQ(StoredValidity(store), "01/03/26");
}

TEST_F(CarrierFiles, EfetivacaoGetsItsRowWhenEmptyAndKeepsOneRow) {
    ASSERT_EQ(store.QueryInt("SELECT count(*) FROM efetivacao"), 0);
    BulkImport(store, rpl);
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM efetivacao"), 1);
    EXPECT_EQ(StoredValidity(store), "01/03/26");
    WriteFile(rpl / "VRG-CS.TXT", CarrierText("VRG-CS.TXT", 1, "02/04/27"));
    BulkImport(store, rpl);
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM efetivacao"), 1);
    EXPECT_EQ(StoredValidity(store), "02/04/27");
}

TEST_F(CarrierFiles, AVrgFileWithoutMarkerStoresAnEmptyValidity) {
    Earlier();
    std::string text = CarrierText("VRG-CS.TXT", 2);
    text.replace(text.find("INICIO"), 6, "INICIA");
    WriteFile(rpl / "VRG-CS.TXT", text);
    EXPECT_EQ(BulkImport(store, rpl).validity, "");
    EXPECT_EQ(StoredValidity(store), "");
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM efetivacao"), 1);
}

TEST_F(CarrierFiles, FileNamesMatchWithoutRegardToLetterCase) {
    std::filesystem::rename(rpl / "GLO-CS.TXT", rpl / "glo-cs.txt");
    std::filesystem::rename(rpl / "VRG-CS.TXT", rpl / "Vrg-Cs.Txt");
    EXPECT_EQ(BulkImport(store, rpl).rows, total);
    EXPECT_EQ(StoredValidity(store), "01/03/26");
}

TEST_F(CarrierFiles, ReportsEachFileAsItBegins) {
    std::vector<std::string> seen;
    BulkImport(store, rpl, [&](const FileProgress& p) {
        EXPECT_EQ(p.count, 33);
        if (p.done == 0) seen.push_back(std::to_string(p.index) + " " + std::string(p.name));
    });
    ASSERT_EQ(seen.size(), 33u);
    EXPECT_EQ(seen.front(), "1 BET-CS.TXT");
    EXPECT_EQ(seen[18], "19 RSL-CS.TXT");
    EXPECT_EQ(seen.back(), "33 AVA-CS.TXT");
}

TEST_F(CarrierFiles, AFullDiskLeavesTheEarlierFlights) {
    Earlier();
    std::string big;
    for (int i = 0; i < 20000; ++i) big += FlightLine("TAM" + std::to_string(i)) + "\r\n";
    WriteFile(rpl / "TAM-CS.TXT", big);
    const std::int64_t pages = store.QueryInt("PRAGMA page_count");
    store.QueryInt("PRAGMA max_page_count = " + std::to_string(pages + 20));
    const std::string error = ImportError(rpl);
    EXPECT_NE(error.find("TAM-CS.TXT: database or disk is full"), std::string::npos) << error;
    ExpectEarlier();
}

TEST_F(CarrierFiles, TheSampleSetImportsWhole) {
    const std::filesystem::path sample = std::filesystem::path(RPL_DATA_DIR) / "sample" / "rpl";
    const BulkImportResult result = BulkImport(store, sample);
    EXPECT_EQ(result.dropped, 0);
    EXPECT_GE(result.rows, 200);
    EXPECT_EQ(result.validity, "01/03/26");
    for (const CarrierFileResult& f : result.files) EXPECT_GT(f.rows, 0) << f.name;
    EXPECT_EQ(
        store.QueryInt("SELECT count(*) FROM cs WHERE length(dep) <> 4 OR length(dest) <> 4 OR "
                       "eobt NOT LIKE '1899-12-30 __:__:00' OR eet NOT LIKE '1899-12-30 __:__:00'"),
        0);
    EXPECT_GT(store.QueryInt("SELECT count(*) FROM cs WHERE desde LIKE '3%'"), 0);
    EXPECT_GT(store.QueryInt("SELECT count(*) FROM cs WHERE obs LIKE '%Ç%'"), 0);
}

TEST_F(CarrierFiles, TheSingleLoadAppendsTheVrgFileAndLeavesTheValidity) {
    BulkImport(store, rpl);
    const std::int64_t vrg = store.QueryInt("SELECT count(*) FROM cs WHERE voo LIKE 'VRG%'");
    ASSERT_GT(vrg, 0);
    store.Execute("UPDATE efetivacao SET efetivacao = 'antes'");
    const SingleLoadResult once = SingleLoad(store, rpl);
    EXPECT_EQ(once.file, rpl / "VRG-CS.TXT");  // only the upper-case name is there
    EXPECT_EQ(once.rows, vrg);
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM cs WHERE voo LIKE 'VRG%'"), 2 * vrg);
    SingleLoad(store, rpl);
    SingleLoad(store, rpl);
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM cs WHERE voo LIKE 'VRG%'"), 4 * vrg);
    EXPECT_EQ(CountFlights(store), total + 3 * vrg);
    EXPECT_EQ(store.QueryInt("SELECT max(linha) FROM cs"), total + 3 * vrg);
    EXPECT_EQ(StoredValidity(store), "antes");
}

TEST_F(CarrierFiles, TheSingleLoadIntoAnEmptyStoreGivesTheRowsTheImportStores) {
    BulkImport(store, rpl);
    const ResultSet imported = store.Query(
        "SELECT desde, ate, dias, voo, tipo, dep, eobt, vel, fl, rota, dest, eet, obs FROM cs "
        "WHERE voo LIKE 'VRG%' ORDER BY linha");
    store.Execute("DELETE FROM cs");
    std::filesystem::rename(rpl / "VRG-CS.TXT", rpl / "vrg-cs.txt");
    SingleLoad(store, rpl);
    const ResultSet loaded = store.Query(
        "SELECT desde, ate, dias, voo, tipo, dep, eobt, vel, fl, rota, dest, eet, obs FROM cs "
        "ORDER BY linha");
    ASSERT_EQ(loaded.rowCount(), imported.rowCount());
    for (std::size_t r = 0; r < loaded.rowCount(); ++r)
        for (std::size_t c = 0; c < loaded.columnCount(); ++c)
            EXPECT_EQ(loaded.value(r, c), imported.value(r, c));
}

TEST_F(CarrierFiles, AFailedSingleLoadAddsNothing) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> spoil;
        const char* error;
    };
    const Case cases[] = {
        {"bad eobt",
         [](const auto& rpl) {
             WriteFile(rpl / "VRG-CS.TXT", CarrierText("VRG-CS.TXT", 3, "x", 3));
         },
         "VRG-CS.TXT: '24:00' is not a valid time"},
        {"no VRG file", [](const auto& rpl) { std::filesystem::remove(rpl / "VRG-CS.TXT"); },
         "vrg-cs.txt: File not found"},
        {"no rpl folder", [](const auto& rpl) { std::filesystem::remove_all(rpl); },
         "vrg-cs.txt: Invalid filename"},
    };
    Earlier();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil(rpl);
        std::string error = "(no error)";
        try {
            SingleLoad(store, rpl);
        } catch (const ImportFailed& e) {
            error = e.file() + ": " + e.what();
        }
        EXPECT_EQ(error, c.error);
        ExpectEarlier();
    }
}

}  // namespace
}  // namespace rpl
