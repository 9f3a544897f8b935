// The carrier set, the bulk import of the 33 files and the single-file load of the VRG file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/acquisition/bulk_import.h"
#include "core/acquisition/carrier_set.h"
#include "core/acquisition/single_load.h"
#include "core/error.h"
#include "core/progress.h"
#include "core/queries/searches.h"
#include "core/store/derived.h"
#include "core/store/store.h"
#include "support/carrier_lines.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::WriteFile;

using testing::AddFlight;
using testing::NewStore;
using testing::TempDir;

using testing::CarrierLine;
using testing::CarrierText;

// Takes the first three characters of a listed file name, so "GLO-CS.TXT" gives "GLO", the prefix
// the generated flight numbers start with.
std::string Designator(std::string_view name) { return std::string(name.substr(0, 3)); }

// The argument counts from 1, in the order of ImportList(). BET, file 1, gets 2 flights, GLO, file
// 21, gets 1 and VRG, file 25, gets 2. The 33 files make eleven rounds of 2 + 3 + 1, so `total`
// comes to 66.
int FlightsOf(int importIndex) { return importIndex % 3 + 1; }  // 1 to 3 flights per file

// Gives each test a full set of listed files and an empty store. A test then spoils, renames or
// replaces single files and compares the outcome with `total`.
class CarrierFiles : public ::testing::Test {
  protected:
    // The order of these members matters: `rpl` and `store` are built from `dir`, and members are
    // destroyed in reverse, so the store goes before the folder its file lies in.
    TempDir dir;
    std::filesystem::path rpl = dir / "rpl";
    Store store = NewStore(dir / "cs.sss");
    int total = 0;

    void SetUp() override {
        std::filesystem::create_directories(rpl);
        int index = 0;
        for (const Carrier& c : ImportList()) {
            ++index;
            // VRG alone gets a date of its own. A validity of 01/03/26 after an import therefore
            // shows that it was taken from the VRG file and not from one of the other 32.
            WriteFile(rpl / c.name, CarrierText(c.name, FlightsOf(index),
                                                c.name == "VRG-CS.TXT" ? "01/03/26" : "99/99/99"));
            total += FlightsOf(index);
        }
    }

    // The store before an import: a flight and a validity of its own.
    void Earlier() {
        // The default flight is stored as GLO1001, which ExpectEarlier looks for. The marker text
        // 'antes' is no date, so no generated file can produce it.
        AddFlight(store, {});
        store.Execute("INSERT INTO efetivacao VALUES ('antes')");
    }

    // Holds only if the store has exactly the one flight and the validity that Earlier put there,
    // so a half-done import shows up as extra rows, a lost row or another validity.
    void ExpectEarlier() {
        EXPECT_EQ(CountFlights(store), 1);
        EXPECT_EQ(store.QueryText("SELECT voo FROM cs"), "GLO1001");
        EXPECT_EQ(StoredValidity(store), "antes");
    }

    // Sorted by linha, so the list shows the order in which the import numbered the flights and
    // not whatever order SQLite happens to return.
    std::vector<std::string> Voos() {
        const ResultSet rows = store.Query("SELECT voo FROM cs ORDER BY linha");
        std::vector<std::string> voos;
        for (std::size_t r = 0; r < rows.rowCount(); ++r) voos.emplace_back(rows.value(r, 0));
        return voos;
    }

    std::string Dump() {
        // Every column is taken, linha included, so two equal dumps also mean equal numbering. The
        // bar after each value keeps neighbouring values from running together.
        const ResultSet rows = store.Query("SELECT * FROM cs ORDER BY linha");
        std::string dump;
        for (std::size_t r = 0; r < rows.rowCount(); ++r)
            for (std::size_t c = 0; c < rows.columnCount(); ++c)
                dump.append(rows.value(r, c)).append("|");
        return dump;
    }

    // Turns the outcome into text that can be compared. A success gives "(no error)" instead of an
    // empty string, and an exception of another type passes through and fails the test.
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
    // Written out by hand so that a change in the order or the spelling of the list is noticed.
    // Other tests here rely on fixed places such as files[20] for GLO.
    const std::vector<std::string> expected = {
        "BET", "FLB", "GSA", "TSD", "VBR", "ARG", "LLB", "PEP", "SKC", "ABJ", "PUA",
        "TVJ", "PLY", "MSQ", "TIB", "TTL", "NES", "RLE", "RSL", "PTN", "GLO", "ONE",
        "VSP", "TAM", "VRG", "ACA", "BAW", "DAL", "SWR", "AAL", "LAP", "UAL", "AVA"};
    const auto list = ImportList();
    // An ASSERT, since the loop indexes `expected` by the size of `list` and would run past its
    // end if the sizes differed.
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(list[i].name, expected[i] + "-CS.TXT");
        // The first eight, BET to PEP, are unguarded: a bad line in one of them ends the import.
        // From SKC on, a bad line is dropped and counted.
        EXPECT_EQ(list[i].guard, i < 8 ? GuardMode::kUnguarded : GuardMode::kGuarded);
    }
}

TEST(CarrierSet, TheDownloadListInItsOrderWithTheSameNames) {
    // The same 33 names as the import list, but turned round: the last eight of the import, ACA to
    // AVA, come first here, and BET to VRG follow.
    const std::vector<std::string> expected = {
        "ACA", "BAW", "DAL", "SWR", "AAL", "LAP", "UAL", "AVA", "BET", "FLB", "GSA",
        "TSD", "VBR", "ARG", "LLB", "PEP", "SKC", "ABJ", "PUA", "TVJ", "PLY", "MSQ",
        "TIB", "TTL", "NES", "RLE", "RSL", "PTN", "GLO", "ONE", "VSP", "TAM", "VRG"};
    const auto list = DownloadList();
    ASSERT_EQ(list.size(), expected.size());
    // Sets ignore order and merge duplicates. Equal sets mean the two lists name the same files,
    // and a size of 33 means that no name is listed twice.
    std::set<std::string_view> imported, downloaded;
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->name, expected[i] + "-CS.TXT") << i + 1;
        downloaded.insert(list[i]->name);
        imported.insert(ImportList()[i].name);
    }
    EXPECT_EQ(downloaded, imported);
    EXPECT_EQ(downloaded.size(), 33u);
    // RSL with its last letters swapped must not slip in; the right name is checked in the list
    // above.
    EXPECT_EQ(downloaded.count("RLS-CS.TXT"), 0u);
}

TEST_F(CarrierFiles, ImportsEveryFlightLineInListOrderAndTheValidity) {
    // The earlier flight has to be gone afterwards. It is a GLO1001 like one of the imported
    // flights, so a leftover would show as an extra entry in Voos().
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
        // The generated flights count up from 1001 in each file: BET with 2 flights gives BET1001
        // and BET1002, then FLB with 3 starts at FLB1001 again.
        for (int i = 1; i <= FlightsOf(index); ++i)
            expected.push_back(Designator(c.name) + std::to_string(1000 + i));
    }
    EXPECT_EQ(Voos(), expected);
    // With 66 rows, a lowest linha of 1 and a highest of 66, the numbering starts afresh although
    // a flight was in the store before.
    EXPECT_EQ(store.QueryInt("SELECT min(linha) FROM cs"), 1);
    EXPECT_EQ(store.QueryInt("SELECT max(linha) FROM cs"), total);
}

TEST_F(CarrierFiles, ImportingTwiceGivesTheSameRows) {
    BulkImport(store, rpl);
    // The dump includes linha, so the second import must both replace the rows and number them
    // from 1 again; appending would double the count to 132.
    const std::string first = Dump();
    BulkImport(store, rpl);
    EXPECT_EQ(Dump(), first);
    EXPECT_EQ(CountFlights(store), total);
    EXPECT_EQ(store.QueryInt("SELECT max(linha) FROM cs"), total);
}

// The count and the trigram index, dropped for the load and rebuilt once, come back whole, also
// into a store an older version made; the single load then keeps them through its triggers.
TEST_F(CarrierFiles, TheImportKeepsTheCountAndTheNumberIndexAlsoInAnOlderStore) {
    // Lists each schema object with its SQL as one text. The inner sort by name hides the order of
    // creation, which changes when objects are dropped and rebuilt. Automatic indexes have a NULL
    // sql, and without ifnull their whole line would become NULL and be left out by group_concat.
    auto objects = [](const Store& s) {
        return s.QueryText(
            "SELECT group_concat(type || ' ' || name || ' ' || ifnull(sql, ''), '\n') FROM "
            "(SELECT * FROM sqlite_master ORDER BY name)");
    };
    TempDir fresh;
    // The reference comes from a new store that has never seen an import, so an object that the
    // import forgets to restore, or restores with other SQL, makes the texts differ.
    const std::string schema = objects(NewStore(fresh / "cs.sss"));
    // Compares what is kept on the side with what the cs table really holds: the stored count
    // against count(*), and the number search against a plain LIKE scan.
    auto expectWhole = [&](std::int64_t flights) {
        EXPECT_EQ(objects(store), schema);
        EXPECT_EQ(KeptFlightCount(store), flights);
        EXPECT_EQ(store.QueryInt("SELECT count(*) FROM cs"), flights);
        // Every generated file has a flight ending in 1001, so the search should find 33 rows
        // after the import and 34 once the VRG file has been loaded a second time.
        const SearchInput in{SearchKind::Number, "1001", {}};
        EXPECT_EQ(RunSearch(store, in, 0).rowCount(),
                  static_cast<std::size_t>(
                      store.QueryInt("SELECT count(*) FROM cs WHERE voo LIKE '%1001%'")));
    };
    for (bool older : {false, true}) {
        SCOPED_TRACE(older ? "older store" : "current store");
        // In the second round the store still holds the 68 rows of the first. The import replaces
        // them, so both rounds expect the same counts.
        AddFlight(store, {});
        // Takes away the triggers and side tables to imitate a store made before they existed. The
        // import has to create them, not merely refill them.
        if (older)
            store.ExecuteScript(
                "DROP TRIGGER cs_contagem_insert; DROP TRIGGER cs_contagem_delete; DROP TRIGGER "
                "cs_voos_insert; DROP TRIGGER cs_voos_delete; DROP TRIGGER cs_voos_update; DROP "
                "TRIGGER voos_insert; DROP TRIGGER voos_delete; DROP TABLE contagem; DROP TABLE "
                "voos_trigramas; DROP TABLE voos");
        BulkImport(store, rpl);
        expectWhole(total);
        // The single load appends the 2 VRG flights to the 66 imported ones, so the count and the
        // index must follow to 68 without a full rebuild.
        const std::int64_t vrg = SingleLoad(store, rpl).rows;
        expectWhole(total + vrg);
    }
}

// The import sets the schema's own triggers aside for speed; one the user put in the store acts
// on the new rows, and stays.
TEST_F(CarrierFiles, AUsersTriggerActsOnTheImportedRows) {
    // RAISE(IGNORE) skips the row without an error, so the import goes on. TAM is file 24 and has
    // 1 flight, which leaves 65 of the 66.
    store.ExecuteScript(
        "CREATE TRIGGER no_tam BEFORE INSERT ON cs WHEN NEW.voo LIKE 'TAM%' "
        "BEGIN SELECT RAISE(IGNORE); END");
    const BulkImportResult result = BulkImport(store, rpl);
    const std::int64_t tam = store.QueryInt("SELECT count(*) FROM cs WHERE voo LIKE 'TAM%'");
    EXPECT_EQ(tam, 0);
    EXPECT_LT(result.rows, total) << "the sample set has TAM flights";
    // The reported rows must be those really stored: a row that the trigger skipped may not be
    // counted in the result or in the kept count.
    EXPECT_EQ(result.rows, store.QueryInt("SELECT count(*) FROM cs"));
    EXPECT_EQ(KeptFlightCount(store), result.rows);
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM sqlite_master WHERE name = 'no_tam'"), 1);
}

TEST_F(CarrierFiles, AFailureLeavesTheEarlierFlightsAndValidity) {
    // Each case damages a copy of the folder in `spoil` and names the full error text expected,
    // with the file's label where one file is to blame.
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
             // The last argument picks the flight that gets the bad time 24:00, here the second of
             // three. GSA is third in the list and unguarded, so the import stops after BET and
             // FLB were already read, and their rows must be undone.
             WriteFile(rpl / "GSA-CS.TXT", CarrierText("GSA-CS.TXT", 3, "x", 2));
         },
         "GSA-CS.TXT: '24:00' is not a valid time"},
        {"a FIFO in a carrier file's place",
         [](const auto& rpl) {
             // The regular file has to go first, because mkfifo fails on an existing path. Opening
             // a FIFO for reading normally waits for a writer, so the import must refuse it
             // instead of hanging.
             std::filesystem::remove(rpl / "TAM-CS.TXT");
             ASSERT_EQ(::mkfifo((rpl / "TAM-CS.TXT").c_str(), 0600), 0);
         },
         "TAM-CS.TXT: não é um arquivo comum"},
        {"an endless device in a carrier file's place",
         [](const auto& rpl) {
             std::filesystem::remove(rpl / "GLO-CS.TXT");
             // /dev/zero gives neither a line break nor an end, so a reader that followed the link
             // would never finish its first line.
             std::filesystem::create_symlink("/dev/zero", rpl / "GLO-CS.TXT");
         },
         "GLO-CS.TXT: não é um arquivo comum"},
        {"one endless line in a guarded file",
         [](const auto& rpl) {
             // Opened for appending, so the VRG flights stay in front of the damage. The added
             // 1,048,576 spaces have no line break and form a single line far above the limit of
             // 65,536. VRG is guarded, yet this ends the import rather than counting as a dropped
             // line.
             std::ofstream(rpl / "VRG-CS.TXT", std::ios::binary | std::ios::app)
                 << std::string(1 << 20, ' ');
         },
         "VRG-CS.TXT: linha 12 com mais de 65536 caracteres"},
        // What a download of empty answers or error pages used to leave behind.
        {"every file empty",
         [](const auto& rpl) {
             // No single file is at fault here, so the expected text carries no file name. The
             // refusal depends on the store holding flights; an empty store accepts such a set, as
             // NoFlightsIntoAnEmptyStoreIsNoRefusal shows.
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
        // A fresh copy for each case keeps the damage of one from reaching the next; the fixture's
        // own folder stays whole.
        std::filesystem::copy(rpl, copy);
        c.spoil(copy);
        // Emptied first because Earlier adds to what is there, and ExpectEarlier wants exactly one
        // flight and one validity in each round.
        store.Execute("DELETE FROM cs");
        store.Execute("DELETE FROM efetivacao");
        Earlier();
        EXPECT_EQ(ImportError(copy), c.error);
        ExpectEarlier();
    }
}

TEST_F(CarrierFiles, NoFlightsIntoAnEmptyStoreIsNoRefusal) {
    // Every file has the validity marker but no flight. With nothing in the store to lose, the
    // import succeeds with 0 rows and still stores the date, as the text that was written and
    // without reformatting it.
    for (const Carrier& c : ImportList()) WriteFile(rpl / c.name, "INICIO DE VALIDADE: 010326\r\n");
    const BulkImportResult result = BulkImport(store, rpl);
    EXPECT_EQ(result.rows, 0);
    EXPECT_EQ(StoredValidity(store), "010326");
}

TEST_F(CarrierFiles, ABadLineInAGuardedFileIsDroppedAndTheImportGoesOn) {
    Earlier();
    // GLO goes from 1 flight to 3, the second of them bad. It is a guarded file, so the bad line
    // is dropped and the reading goes on.
    WriteFile(rpl / "GLO-CS.TXT", CarrierText("GLO-CS.TXT", 3, "x", 2));
    const BulkImportResult result = BulkImport(store, rpl);
    // The replaced file adds 3 - 1 = 2 flights to the total and one of its lines is dropped, so 66
    // + 2 - 1 = 67 rows are expected.
    const int glo = 3 - FlightsOf(21);  // GLO is the 21st file
    EXPECT_EQ(result.rows, total + glo - 1);
    EXPECT_EQ(result.dropped, 1);
    EXPECT_EQ(result.files[20].name, "GLO-CS.TXT");
    EXPECT_EQ(result.files[20].rows, 2);
    EXPECT_EQ(result.files[20].dropped, 1);
    EXPECT_EQ(result.files[20].firstDropped, "'24:00' is not a valid time");
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM cs WHERE voo = 'GLO1002'"), 0);
    // GLO1003 stands after the bad line, so its presence shows that the rest of the file was read
    // and not given up.
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM cs WHERE voo = 'GLO1003'"), 1);
    EXPECT_EQ(StoredValidity(store), "01/03/26");
}

TEST_F(CarrierFiles, EfetivacaoGetsItsRowWhenEmptyAndKeepsOneRow) {
    // Makes sure the first import meets an empty table and has to insert the row, while the second
    // one meets a row and has to replace it.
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
    // Spoils the marker without changing the length of the text, so all else in the file stays as
    // it was. Had the text no INICIO, replace would throw and the test would fail at once.
    text.replace(text.find("INICIO"), 6, "INICIA");
    WriteFile(rpl / "VRG-CS.TXT", text);
    // A missing marker is no error. The earlier 'antes' is overwritten with an empty text, since
    // the old date would not belong to the new flights.
    EXPECT_EQ(BulkImport(store, rpl).validity, "");
    EXPECT_EQ(StoredValidity(store), "");
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM efetivacao"), 1);
}

TEST_F(CarrierFiles, FileNamesMatchWithoutRegardToLetterCase) {
    // One name goes wholly to lower case and one to mixed case. The full total and the VRG date
    // below show that both files were still found.
    std::filesystem::rename(rpl / "GLO-CS.TXT", rpl / "glo-cs.txt");
    std::filesystem::rename(rpl / "VRG-CS.TXT", rpl / "Vrg-Cs.Txt");
    EXPECT_EQ(BulkImport(store, rpl).rows, total);
    EXPECT_EQ(StoredValidity(store), "01/03/26");
}

TEST_F(CarrierFiles, ReportsEachFileAsItBegins) {
    std::vector<std::string> seen;
    BulkImport(store, rpl, [&](const FileProgress& p) {
        EXPECT_EQ(p.count, 33);
        // A report with done at 0 marks the start of a file; later reports from within the file
        // have a higher value and are skipped. The index counts from 1, so seen[18] is file 19.
        if (p.done == 0) seen.push_back(std::to_string(p.index) + " " + std::string(p.name));
    });
    ASSERT_EQ(seen.size(), 33u);
    EXPECT_EQ(seen.front(), "1 BET-CS.TXT");
    EXPECT_EQ(seen[18], "19 RSL-CS.TXT");
    EXPECT_EQ(seen.back(), "33 AVA-CS.TXT");
}

TEST_F(CarrierFiles, AFullDiskLeavesTheEarlierFlights) {
    Earlier();
    // 20,000 flights in one file need far more room than the 20 extra pages allowed below, so the
    // store fills up while TAM, the 24th file, is being written.
    std::string big;
    for (int i = 0; i < 20000; ++i)
        big += CarrierLine{.voo = "TAM" + std::to_string(i)}.Text() + "\r\n";
    WriteFile(rpl / "TAM-CS.TXT", big);
    const std::int64_t pages = store.QueryInt("PRAGMA page_count");
    store.QueryInt("PRAGMA max_page_count = " + std::to_string(pages + 20));
    const std::string error = ImportError(rpl);
    EXPECT_NE(error.find("TAM-CS.TXT: database or disk is full"), std::string::npos) << error;
    // The failure comes after 23 files have been written, so the earlier flight survives only if
    // the whole import is undone as one.
    ExpectEarlier();
}

TEST_F(CarrierFiles, AListedFileIsFoundUnderItsPublishedName) {
    std::filesystem::rename(rpl / "GLO-CS.TXT", rpl / "Cia_GLO_CS.txt");
    std::filesystem::rename(rpl / "BET-CS.TXT", rpl / "CIA_bet_cs.TXT");
    std::filesystem::rename(rpl / "VRG-CS.TXT", rpl / "Cia_VRG_CS.txt");
    const BulkImportResult result = BulkImport(store, rpl);
    EXPECT_EQ(result.rows, total);
    // The result gives the name found on disk, while the place in the list stays that of the
    // carrier: BET is still first and GLO still at index 20.
    EXPECT_EQ(result.files[0].name, "CIA_bet_cs.TXT");
    EXPECT_EQ(result.files[20].name, "Cia_GLO_CS.txt");
    EXPECT_EQ(result.files[21].name, "ONE-CS.TXT");
    EXPECT_EQ(StoredValidity(store), "01/03/26");
    EXPECT_EQ(SingleLoad(store, rpl).file, rpl / "Cia_VRG_CS.txt");

    // The listed name wins when both are there; neither gives the listed name's error.
    WriteFile(rpl / "GLO-CS.TXT", CarrierText("GLO-CS.TXT", 5));
    // The listed file has 5 flights and the published one 1, so the row count tells which of the
    // two was read.
    EXPECT_EQ(BulkImport(store, rpl).files[20].rows, 5);
    std::filesystem::remove(rpl / "Cia_GLO_CS.txt");
    std::filesystem::remove(rpl / "GLO-CS.TXT");
    EXPECT_EQ(ImportError(rpl), "GLO-CS.TXT: File not found");
}

// Starts with an empty folder, unlike CarrierFiles, because BulkImportAll takes whatever carrier
// files it finds there and each test must decide which those are.
class AllCarrierFiles : public ::testing::Test {
  protected:
    TempDir dir;
    std::filesystem::path rpl = dir / "rpl";
    Store store = NewStore(dir / "cs.sss");

    void SetUp() override { std::filesystem::create_directories(rpl); }
    void Put(const std::string& name, const std::string& text) { WriteFile(rpl / name, text); }
    std::vector<std::string> Names(const BulkImportResult& r) {
        std::vector<std::string> names;
        for (const CarrierFileResult& f : r.files) names.push_back(f.name);
        return names;
    }
};

TEST_F(AllCarrierFiles, ImportsEveryCarrierFileOfTheFolderInNameOrderGuarded) {
    Put("Cia_GLO_CS.txt", CarrierText("GLO", 2, "", 2));  // its second flight is bad
    Put("acn-cs.txt", CarrierText("ACN", 1, "25jun.2026"));
    Put("CIA_azu_cs.TXT", CarrierText("AZU", 3, "01jul.2026"));
    Put("TAM-CS.TXT", CarrierText("TAM", 1));
    Put("G3-CS.TXT", CarrierText("G3X", 1));
    // Not carrier files: other names, a designator of one or five characters, a folder.
    for (const char* other : {"GLO-CS.TXT.part", "Cia_GLO_CS.txt~", "X-CS.TXT", "ABCDE-CS.TXT",
                              "Cia__CS.txt", "GLO_CS.TXT", "README.md", "Cia_GL-_CS.txt"})
        Put(other, CarrierText("ZZZ", 1));
    // A folder with a proper carrier name is passed over and does not stop the import.
    std::filesystem::create_directories(rpl / "ONE-CS.TXT");
    store.Execute("INSERT INTO efetivacao VALUES ('antes')");

    const BulkImportResult result = BulkImportAll(store, rpl);
    // Sorted by whole file name without regard to case. Plain byte order would put acn-cs.txt
    // last, and sorting by designator would put G3 before GLO.
    EXPECT_EQ(Names(result),
              (std::vector<std::string>{"acn-cs.txt", "CIA_azu_cs.TXT", "Cia_GLO_CS.txt",
                                        "G3-CS.TXT", "TAM-CS.TXT"}));
    for (const CarrierFileResult& f : result.files) EXPECT_EQ(f.guard, GuardMode::kGuarded);
    // In file order: ACN 1, AZU 3, GLO 1 after its bad flight is dropped, G3 1 and TAM 1, which
    // makes 7.
    EXPECT_EQ(result.rows, 1 + 3 + 1 + 1 + 1);
    EXPECT_EQ(result.dropped, 1);
    ASSERT_EQ(result.files[2].droppedLines.size(), 1u);
    EXPECT_EQ(result.files[2].droppedLines[0].line, 10u);  // after 6 header lines and a flight
    EXPECT_EQ(result.files[2].droppedLines[0].reason, "'24:00' is not a valid time");
    // The files that must be ignored hold good ZZZ flights, so reading even one of them would show
    // here.
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM cs WHERE voo LIKE 'ZZZ%'"), 0);
    EXPECT_EQ(store.QueryInt("SELECT max(linha) FROM cs"), 7);
    // acn-cs.txt is first and carries the marker.
    EXPECT_EQ(result.validity, "25jun.2026");
    EXPECT_EQ(StoredValidity(store), "25jun.2026");

    std::vector<std::string> begun;
    BulkImportAll(store, rpl, [&](const FileProgress& p) {
        if (p.done == 0)
            begun.push_back(std::to_string(p.index) + "/" + std::to_string(p.count) + " " +
                            std::string(p.name));
    });
    // The count in a report is the number of carrier files found, 5 here, and not the 33 of the
    // fixed list.
    EXPECT_EQ(begun.front(), "1/5 acn-cs.txt");
    EXPECT_EQ(begun.back(), "5/5 TAM-CS.TXT");
}

TEST_F(AllCarrierFiles, TheValidityComesFromTheFirstFileThatCarriesTheMarker) {
    std::string unmarked = CarrierText("ACN", 1);
    // ACN comes first by name but loses its marker, so the date has to come from GLO, the next in
    // order. TAM has a different date, which would show if a later file won.
    unmarked.replace(unmarked.find("INICIO"), 6, "INICIA");
    Put("ACN-CS.TXT", unmarked);
    Put("GLO-CS.TXT", CarrierText("GLO", 1, "25jun.2026"));
    Put("TAM-CS.TXT", CarrierText("TAM", 1, "02jul.2026"));
    EXPECT_EQ(BulkImportAll(store, rpl).validity, "25jun.2026");
    std::filesystem::remove(rpl / "GLO-CS.TXT");
    std::filesystem::remove(rpl / "TAM-CS.TXT");
    // With just the unmarked file left, the validity becomes empty and replaces the date stored by
    // the import before.
    EXPECT_EQ(BulkImportAll(store, rpl).validity, "");
    EXPECT_EQ(StoredValidity(store), "");
}

TEST_F(AllCarrierFiles, AFolderWithoutCarrierFilesIsRefusedAndChangesNothing) {
    AddFlight(store, {});
    store.Execute("INSERT INTO efetivacao VALUES ('antes')");
    const std::string before = testing::DumpStore(store);
    // Gives the message of the refusal, or a text that matches none of the searches below if the
    // import goes through.
    const auto refusal = [&](const std::filesystem::path& folder) {
        try {
            BulkImportAll(store, folder);
        } catch (const NoCarrierFiles& e) {
            return std::string(e.what());
        }
        return std::string("(no refusal)");
    };
    EXPECT_NE(refusal(rpl).find("Nenhum arquivo de companhia"), std::string::npos);
    Put("notas.txt", "x");
    std::filesystem::create_directories(rpl / "GLO-CS.TXT");
    EXPECT_NE(refusal(rpl).find("Nenhum arquivo de companhia"), std::string::npos);
    // A folder that does not exist gets the same refusal as one without carrier files, whereas
    // BulkImport reports the first listed file with "Invalid filename".
    EXPECT_NE(refusal(dir / "none").find("Nenhum arquivo de companhia"), std::string::npos);
    EXPECT_EQ(testing::DumpStore(store), before);
}

TEST_F(AllCarrierFiles, AFileThatCannotBeReadInTheMiddleKeepsTheEarlierFlights) {
    Put("ACN-CS.TXT", CarrierText("ACN", 2, "25jun.2026"));
    Put("GLO-CS.TXT", CarrierText("GLO", 2));
    Put("TAM-CS.TXT", CarrierText("TAM", 2));
    AddFlight(store, {});
    store.Execute("INSERT INTO efetivacao VALUES ('antes')");
    const std::string before = testing::DumpStore(store);
    std::string error = "(no error)";
    try {
        // The second file goes away between the listing and its reading.
        BulkImportAll(store, rpl, [&](const FileProgress& p) {
            // The first report comes after the folder has been listed, so GLO is already expected
            // when it disappears. By the time it is missed, ACN has been read, and its flights
            // must be undone.
            if (p.index == 1 && p.done == 0) std::filesystem::remove(rpl / "GLO-CS.TXT");
        });
    } catch (const ImportFailed& e) {
        error = e.file() + ": " + e.what();
    }
    EXPECT_EQ(error, "GLO-CS.TXT: File not found");
    EXPECT_EQ(testing::DumpStore(store), before);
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
    // Shows that accented letters in the remarks come through the import in a form that a search
    // can match.
    EXPECT_GT(store.QueryInt("SELECT count(*) FROM cs WHERE obs LIKE '%Ç%'"), 0);
}

TEST_F(CarrierFiles, TheSingleLoadAppendsTheVrgFileAndLeavesTheValidity) {
    BulkImport(store, rpl);
    const std::int64_t vrg = store.QueryInt("SELECT count(*) FROM cs WHERE voo LIKE 'VRG%'");
    ASSERT_GT(vrg, 0);
    // A mark that the VRG file could not supply, so a load that wrote the validity would be
    // noticed at the end.
    store.Execute("UPDATE efetivacao SET efetivacao = 'antes'");
    const SingleLoadResult once = SingleLoad(store, rpl);
    EXPECT_EQ(once.file, rpl / "VRG-CS.TXT");  // only the upper-case name is there
    EXPECT_EQ(once.rows, vrg);
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM cs WHERE voo LIKE 'VRG%'"), 2 * vrg);
    SingleLoad(store, rpl);
    SingleLoad(store, rpl);
    // One import and three loads leave the VRG flights four times: 2 each time, so 8 VRG rows and
    // 66 + 6 = 72 in all. The load appends and does not look for duplicates.
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM cs WHERE voo LIKE 'VRG%'"), 4 * vrg);
    EXPECT_EQ(CountFlights(store), total + 3 * vrg);
    EXPECT_EQ(store.QueryInt("SELECT max(linha) FROM cs"), total + 3 * vrg);
    EXPECT_EQ(StoredValidity(store), "antes");
}

TEST_F(CarrierFiles, TheSingleLoadIntoAnEmptyStoreGivesTheRowsTheImportStores) {
    BulkImport(store, rpl);
    // linha is left out on purpose: the import put the VRG flights at 49 and 50, after the 48
    // flights of the 24 files before them, so their numbers need not match those of a load into an
    // empty table.
    const ResultSet imported = store.Query(
        "SELECT desde, ate, dias, voo, tipo, dep, eobt, vel, fl, rota, dest, eet, obs FROM cs "
        "WHERE voo LIKE 'VRG%' ORDER BY linha");
    store.Execute("DELETE FROM cs");
    std::filesystem::rename(rpl / "VRG-CS.TXT", rpl / "vrg-cs.txt");
    SingleLoad(store, rpl);
    const ResultSet loaded = store.Query(
        "SELECT desde, ate, dias, voo, tipo, dep, eobt, vel, fl, rota, dest, eet, obs FROM cs "
        "ORDER BY linha");
    // Must stop the test when the counts differ, since the loop reads both results at the same
    // row.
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
             // The third flight of three is bad, so two good ones come before it and must not
             // stay. The bulk import would drop this line, as VRG is guarded there; the single
             // load fails instead.
             WriteFile(rpl / "VRG-CS.TXT", CarrierText("VRG-CS.TXT", 3, "x", 3));
         },
         "VRG-CS.TXT: '24:00' is not a valid time"},
        {"no VRG file", [](const auto& rpl) { std::filesystem::remove(rpl / "VRG-CS.TXT"); },
         "vrg-cs.txt: File not found"},
        {"no rpl folder", [](const auto& rpl) { std::filesystem::remove_all(rpl); },
         "vrg-cs.txt: Invalid filename"},
    };
    Earlier();
    // The cases share one folder and build on each other, so their order counts: the file is
    // spoiled, then removed, then the folder goes. With the folder gone first, there would be
    // nowhere to write the bad file.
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

TEST_F(CarrierFiles, ACancelledImportOrLoadLeavesTheStoreAsItWas) {
    Earlier();
    // Long enough for the line ticks within the file.
    WriteFile(rpl / "VRG-CS.TXT", CarrierText("VRG-CS.TXT", 5000, "01/03/26"));
    const std::string before = testing::DumpStore(store);
    CancelFlag flag;
    store.SetCancel(&flag);
    std::vector<std::uint64_t> ticks;
    const ProgressCallback atFifthFile = [&](const FileProgress& p) {
        // Cancels at the start of the fifth file, when the flights of four files have already been
        // read and have to be undone.
        if (p.index == 5) flag.Cancel();
    };
    const ProgressCallback withinFile = [&](const FileProgress& p) {
        // Skips the report at the start of each file, so the flag is set from inside a file. The
        // small files end before such a report comes; the VRG file with 5,000 flights is long
        // enough.
        if (p.done == 0) return;
        ticks.push_back(p.done);
        flag.Cancel();
    };
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"import, between files", [&] { BulkImport(store, rpl, atFifthFile); }},
        {"import, within a file", [&] { BulkImport(store, rpl, withinFile); }},
        {"single load, within the file", [&] { SingleLoad(store, rpl, withinFile); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.run(), Cancelled);
        // The flag stays set until it is cleared, and would otherwise cancel the next case or the
        // final import too.
        flag.Clear();
        EXPECT_EQ(testing::DumpStore(store), before);
    }
    // Two of the three cases use withinFile. Each adds one entry, at 4096, because the run ends
    // before a second report can come.
    EXPECT_EQ(ticks, (std::vector<std::uint64_t>{4096, 4096}));
    // The VRG file lost its usual flights and got 5,000. FlightsOf(1) gives the right number to
    // take off, as files 1 and 25 both have 2, so 66 - 2 + 5000 = 5064. The success also shows
    // that the store still works after being cancelled.
    EXPECT_EQ(BulkImport(store, rpl).rows, total - FlightsOf(1) + 5000);
}

}  // namespace
}  // namespace rpl

namespace rpl {
namespace {

// Sets a file's modification time to `seconds` after the epoch.
void SetModified(const std::filesystem::path& file, long seconds) {
    // The first entry is the access time and the second the modification time; both are set to the
    // same whole second.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
}

// A replacement that lands as a download's does: written aside, renamed over the old name.
void ReplaceByRename(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path aside = file.string() + ".novo";
    WriteFile(aside, text);
    // A rename within one folder swaps the name in a single step, so a reader finds either the
    // whole old file or the whole new one.
    std::filesystem::rename(aside, file);
}

// A carrier under both of its names is read once, from its later edition; the other file is
// named as set aside.
TEST_F(AllCarrierFiles, ACarrierUnderTwoNamesIsReadFromItsLaterEditionOnly) {
    // The start of validity decides first and the modification time breaks a tie. In the second
    // case 2 July beats 25 June although the other file is newer on disk; the date is read with
    // the day first, as month first would make it 7 February and lose.
    struct Case {
        const char* what;
        const char* listedValidity;     // GLO-CS.TXT, 2 flights
        const char* publishedValidity;  // Cia_GLO_CS.txt, 3 flights
        // Seconds after the epoch. Setting them keeps the result from depending on which file the
        // test happened to write last.
        long listedModified, publishedModified;
        bool publishedRead;
    };
    const Case cases[] = {
        {"the weekly edition starts later", "12Out2017", "25jun.2026", 2000, 1000, true},
        {"the fixed set's file starts later", "02/07/26", "25jun.2026", 1000, 2000, false},
        {"same start, the weekly file newer", "25jun.2026", "25/06/2026", 1000, 2000, true},
        {"same start, the fixed set's file newer", "250626", "25jun.2026", 2000, 1000, false},
        {"a date beats a text that is none", "sem data", "01jan2020", 2000, 1000, true},
        {"neither a date: the newer file", "x", "y", 1000, 2000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(rpl);
        std::filesystem::create_directories(rpl);
        // ACN has a single name, so it must be read without a note; the one note expected below
        // belongs to GLO.
        Put("ACN-CS.TXT", CarrierText("ACN", 1, "25jun.2026"));
        Put("GLO-CS.TXT", CarrierText("GLO", 2, c.listedValidity));
        Put("Cia_GLO_CS.txt", CarrierText("GLO", 3, c.publishedValidity));
        SetModified(rpl / "GLO-CS.TXT", c.listedModified);
        SetModified(rpl / "Cia_GLO_CS.txt", c.publishedModified);
        const BulkImportResult result = BulkImportAll(store, rpl);
        const std::string read = c.publishedRead ? "Cia_GLO_CS.txt" : "GLO-CS.TXT";
        const std::string aside = c.publishedRead ? "GLO-CS.TXT" : "Cia_GLO_CS.txt";
        EXPECT_EQ(Names(result), (std::vector<std::string>{"ACN-CS.TXT", read}));
        // The two GLO files differ in their number of flights, so the count shows which was read.
        // Reading both would give 5.
        EXPECT_EQ(store.QueryInt("SELECT count(*) FROM cs WHERE voo LIKE 'GLO%'"),
                  c.publishedRead ? 3 : 2);
        ASSERT_EQ(result.notes.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // note begins with the file set aside; the next line checks that it also names the file
        // read.
        EXPECT_EQ(result.notes[0].rfind(aside + " posto de lado", 0), 0u) << result.notes[0];
        EXPECT_NE(result.notes[0].find(read), std::string::npos) << result.notes[0];
    }
}

// A name of a carrier file that cannot be read as a regular file is a failure of the import
// (named), not a carrier passed over in silence; a folder of such a name is no file at all.
TEST_F(AllCarrierFiles, ACarrierNameThatIsNoRegularFileEndsTheImport) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"a dangling link",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink("sumiu.txt", p); }},
        {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link to a device",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/null", p); }},
    };
    AddFlight(store, {});
    store.Execute("INSERT INTO efetivacao VALUES ('antes')");
    const std::string before = testing::DumpStore(store);
    for (const Case& c : cases) {
        // The result must not depend on a good GLO-CS.TXT lying beside it: the import fails either
        // way and does not quietly fall back on the readable file.
        for (const bool paired : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (paired ? ", beside GLO-CS.TXT" : ""));
            std::filesystem::remove_all(rpl);
            std::filesystem::create_directories(rpl);
            Put("ACN-CS.TXT", CarrierText("ACN", 1, "25jun.2026"));
            if (paired) Put("GLO-CS.TXT", CarrierText("GLO", 2));
            c.make(rpl / "Cia_GLO_CS.txt");
            std::string error = "(no error)";
            try {
                BulkImportAll(store, rpl);
            } catch (const ImportFailed& e) {
                error = e.Labelled();
            }
            EXPECT_EQ(error.rfind("Cia_GLO_CS.txt: ", 0), 0u) << error;
            EXPECT_EQ(testing::DumpStore(store), before);
        }
    }
    // The last round of the loop was a paired one, so ACN-CS.TXT and GLO-CS.TXT are still there. A
    // folder now takes the place of the link, and both files are read as if it were not there.
    std::filesystem::remove(rpl / "Cia_GLO_CS.txt");
    std::filesystem::create_directories(rpl / "Cia_GLO_CS.txt");
    EXPECT_EQ(Names(BulkImportAll(store, rpl)),
              (std::vector<std::string>{"ACN-CS.TXT", "GLO-CS.TXT"}));
}

// The validity comes from the reading that stored the flights: a file replaced by another
// edition after it was read (as a download renames its files in) does not lend its date.
TEST_F(AllCarrierFiles, TheValidityIsThatOfTheFileWhoseFlightsWereRead) {
    Put("ACN-CS.TXT", CarrierText("ACN", 2, "25jun.2026"));
    Put("GLO-CS.TXT", CarrierText("GLO", 2, "25jun.2026"));
    const BulkImportResult result = BulkImportAll(store, rpl, [&](const FileProgress& p) {
        // When the second file begins, ACN has been read. Its replacement has 5 flights and a
        // later date, so looking at the file again for its validity would give 02jul.2026 with
        // flights from the older edition.
        if (p.index == 2 && p.done == 0)
            ReplaceByRename(rpl / "ACN-CS.TXT", CarrierText("ACN", 5, "02jul.2026"));
    });
    EXPECT_EQ(result.validity, "25jun.2026");
    EXPECT_EQ(StoredValidity(store), "25jun.2026");
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM cs WHERE voo LIKE 'ACN%'"), 2);
}

TEST_F(CarrierFiles, TheValidityIsThatOfTheVrgFileWhoseFlightsWereRead) {
    BulkImport(store, rpl, [&](const FileProgress& p) {
        // File 26 is ACA, the one right after VRG, so the VRG file is swapped as soon as its own
        // reading is over.
        if (p.index == 26 && p.done == 0)
            ReplaceByRename(rpl / "VRG-CS.TXT", CarrierText("VRG", 1, "08/03/26"));
    });
    EXPECT_EQ(StoredValidity(store), "01/03/26");
}

// The fixed set reads its own file, as always, and says when a later edition of the carrier
// lies beside it under the published name.
TEST_F(CarrierFiles, ALaterEditionBesideAListedFileIsNamedButNotRead) {
    // The published file has 7 flights against 1 in the listed one, so an unchanged total shows
    // that it was not read. Its date counts as later than 99/99/99, which is no day of the
    // calendar.
    WriteFile(rpl / "Cia_GLO_CS.txt", CarrierText("GLO", 7, "25jun.2026"));
    BulkImportResult result = BulkImport(store, rpl);
    EXPECT_EQ(result.files[20].name, "GLO-CS.TXT");
    EXPECT_EQ(result.rows, total);
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_EQ(
        result.notes[0].rfind("Cia_GLO_CS.txt é de uma edição mais recente que GLO-CS.TXT", 0), 0u)
        << result.notes[0];
    // An older one is not worth a word.
    WriteFile(rpl / "Cia_GLO_CS.txt", CarrierText("GLO", 7, "99/99/99"));
    // Both GLO files now have the same validity text, so the modification time decides. Without
    // this line the file just written would be the newer one and bring the note back.
    SetModified(rpl / "Cia_GLO_CS.txt", 1000);
    result = BulkImport(store, rpl);
    EXPECT_TRUE(result.notes.empty());
}

}  // namespace
}  // namespace rpl
