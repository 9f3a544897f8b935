// The aerodrome reference data: the data file's integrity, the table every store sees, the
// search of the CLI, and zone offsets from the tz database.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include <memory>

#include "core/aerodromes/aerodrome_data.h"
#include "core/aerodromes/aerodromes.h"
#include "core/aerodromes/image_vfs.h"
#include "core/aerodromes/local_time.h"
#include "core/error.h"
#include "core/queries/flight_store.h"
#include "core/store/store.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using namespace std::chrono;
using testing::NewStore;
using testing::TempDir;

// Checks the aerodrome data at each place it surfaces: the sorted array behind Aerodromes(),
// look-ups by code, zone offsets, the SQL table seen through a store, and the database image
// opened directly through SQLite. Several SQL tests take their expected text from FindAerodrome,
// so a broken look-up makes them fail too. Tests that need a store make one in their own temporary
// directory, and the image tests write through connections or files they open themselves, so no
// test relies on another having run.
sys_seconds At(int y, unsigned m, unsigned d, int h = 12) {
    return sys_days(year(y) / month(m) / day(d)) + hours(h);
}

TEST(AerodromeData, EveryEntryIsWholeAndEveryZoneIsKnownToTheSystem) {
    const auto all = Aerodromes();
    // Stops here on a table that is too small, since the loop below would pass on an empty one.
    ASSERT_GT(all.size(), 13000u);
    std::set<std::string> zones;
    std::string previous;
    for (const Aerodrome& a : all) {
        SCOPED_TRACE(a.icao);
        EXPECT_EQ(a.icao.size(), 4u);
        // Strict order proves both sorting and uniqueness; the empty starting string sorts before
        // any code, so the first entry passes.
        EXPECT_LT(previous, a.icao) << "codes sorted and unique";
        previous = a.icao;
        EXPECT_FALSE(a.nome.empty());
        EXPECT_EQ(a.pais.size(), 2u);
        EXPECT_LE(std::abs(a.latitude), 90.0);
        EXPECT_LE(std::abs(a.longitude), 180.0);
        zones.insert(a.fuso);
    }
    // Collected in a set first, so each distinct zone is looked up once and not once per
    // aerodrome.
    for (const std::string& zone : zones)
        EXPECT_TRUE(ZoneOffset(zone, At(2026, 6, 26))) << "zone unknown to tzdata: " << zone;
}

// The build compiles the data file into a table and a database image: both hold every line of
// it, byte for byte (names with quotes, backslashes or accents included), and the image keeps
// its statistics for the planner.
TEST(AerodromeData, TheCompiledTableAndTheAttachedImageHoldTheDataFileAsWritten) {
    // Binary mode keeps line ends untranslated, as the fields are compared byte for byte.
    std::ifstream in(std::string(RPL_DATA_DIR) + "/aerodromos.tsv", std::ios::binary);
    ASSERT_TRUE(in);
    std::map<std::string, std::vector<std::string>> file;
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        // Splitting this way yields no field after a trailing tab, so a line with an empty last
        // field gives five fields and fails the count below.
        for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
        ASSERT_EQ(fields.size(), 6u) << line;
        file[fields[0]] = fields;
    }
    const auto all = Aerodromes();
    // A code repeated in the file would collapse to one map entry, so equal sizes also show that
    // the table holds no duplicate.
    ASSERT_EQ(all.size(), file.size());
    TempDir dir;
    const Store store = NewStore(dir / "cs.sss");
    std::size_t row = 0;
    // Both sides are ordered by code, so row n of the query is compared with entry n of the array.
    store.QueryEach(
        "SELECT icao, nome, pais, latitude, longitude, fuso FROM aerodromo ORDER BY icao", {},
        [&](std::span<const std::string_view> cells) {
            ASSERT_LT(row, all.size());
            const Aerodrome& a = all[row++];
            // at() throws for a code the file lacks; with the sizes equal, this makes the two sets
            // of codes the same.
            const std::vector<std::string>& f = file.at(a.icao);
            SCOPED_TRACE(a.icao);
            EXPECT_EQ(a.nome, f[1]);
            EXPECT_EQ(a.pais, f[2]);
            // Exact equality of doubles is meant: the compiled value must be the one strtod gives
            // for the text in the file.
            EXPECT_EQ(a.latitude, std::strtod(f[3].c_str(), nullptr));
            EXPECT_EQ(a.longitude, std::strtod(f[4].c_str(), nullptr));
            EXPECT_EQ(a.fuso, f[5]);
            EXPECT_EQ(cells[0], a.icao);
            EXPECT_EQ(cells[1], a.nome);
            EXPECT_EQ(cells[2], a.pais);
            // The cell is copied to a string because a string_view promises no terminating null,
            // which strtod needs.
            EXPECT_EQ(std::strtod(std::string(cells[3]).c_str(), nullptr), a.latitude);
            EXPECT_EQ(std::strtod(std::string(cells[4]).c_str(), nullptr), a.longitude);
            EXPECT_EQ(cells[5], a.fuso);
        });
    // The callback only sees rows that exist, so a query returning too few shows up here.
    EXPECT_EQ(row, all.size());
    EXPECT_GT(store.QueryInt("SELECT count(*) FROM ref.sqlite_stat1 WHERE tbl = 'aerodromo'"), 0);
    // Guards the comparison above against passing for lack of hard cases. The 0x80 bit is set in
    // every byte of a non-ASCII UTF-8 character, whether char is signed or not.
    const auto odd = std::count_if(all.begin(), all.end(), [](const Aerodrome& a) {
        return a.nome.find_first_of("\"\\'?") != std::string::npos ||
               std::any_of(a.nome.begin(), a.nome.end(), [](char c) { return c & 0x80; });
    });
    EXPECT_GT(odd, 0) << "the data file has names that need escaping";
}

// A look-up finds every entry with its fields, gives the same entry each time, also to threads
// asking at once for the first time, and finds nothing for a code between or beyond them.
TEST(AerodromeData, EveryCodeIsFoundAsTheOneEntryFromAnyThread) {
    const auto all = Aerodromes();
    std::vector<std::thread> threads;
    // Sized in full before the threads start: each thread fills its own vector and none
    // reallocates, so no lock is needed.
    std::vector<std::vector<const Aerodrome*>> seen(4, std::vector<const Aerodrome*>(all.size()));
    for (auto& mine : seen)
        threads.emplace_back([&all, &mine] {
            for (std::size_t i = 0; i < all.size(); ++i) mine[i] = FindAerodrome(all[i].icao);
        });
    for (auto& t : threads) t.join();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Aerodrome* a = seen[0][i];
        ASSERT_NE(a, nullptr) << all[i].icao;
        // Compares addresses, not contents: all threads must get the same object, not equal
        // copies.
        for (const auto& other : seen) ASSERT_EQ(other[i], a) << all[i].icao;
        EXPECT_EQ(FindAerodrome(all[i].icao), a);
        EXPECT_EQ(a->icao, all[i].icao);
        EXPECT_EQ(a->nome, all[i].nome);
        EXPECT_EQ(a->pais, all[i].pais);
        EXPECT_EQ(a->latitude, all[i].latitude);
        EXPECT_EQ(a->longitude, all[i].longitude);
        EXPECT_EQ(a->fuso, all[i].fuso);
    }
    // SBGRX and SBG lengthen and shorten the real code SBGR, so a match on a prefix would be
    // caught; the byte 0xff is negative where char is signed, which would upset a careless
    // comparison.
    for (const char* absent : {"", "A", "AAAA", "SBGRX", "SBG", "ZZZZZ", "\xff"})
        EXPECT_EQ(FindAerodrome(absent), nullptr) << absent;
}

// The codes are spelled out because the other tests would miss the loss of a correction: they
// check the form of the entries or compare them with the data file itself.
TEST(AerodromeData, OurCorrectionsAreApplied) {
    for (const char* code : {"SBSN", "SBTB", "SBCC", "SBEK", "SBTS"}) {
        const Aerodrome* a = FindAerodrome(code);
        ASSERT_NE(a, nullptr) << code;
        EXPECT_EQ(a->fuso, "America/Santarem") << code;
    }
    // Added: the package lacks them, the published files use them.
    const Aerodrome* caldas = FindAerodrome("SBCN");
    ASSERT_NE(caldas, nullptr);
    EXPECT_EQ(caldas->fuso, "America/Sao_Paulo");
    // The tolerance allows small changes of position but still catches a lost minus sign or
    // swapped coordinates.
    EXPECT_NEAR(caldas->latitude, -17.7, 0.1);
    const Aerodrome* gru = FindAerodrome("SBGR");
    ASSERT_NE(gru, nullptr);
    EXPECT_EQ(gru->nome, "Sao Paulo-Guarulhos International Airport");
    // Unlike the SQL table, where 'sbeg' finds SBEG, the look-up in memory respects case.
    EXPECT_EQ(FindAerodrome("sbgr"), nullptr) << "codes are exact";
    EXPECT_EQ(FindAerodrome("QQQQ"), nullptr);
}

TEST(AerodromeData, ZoneOffsetsFollowDaylightSavingAndTheDateLine) {
    struct Case {
        const char* zone;
        sys_seconds at;
        // Whole hours, positive east of Greenwich; -3 is compared as -10800 seconds.
        int hours;
    } cases[] = {
        {"America/Sao_Paulo", At(2017, 11, 15), -2},  // summer time until 2019
        {"America/Sao_Paulo", At(2026, 11, 15), -3}, {"America/Sao_Paulo", At(2026, 6, 26), -3},
        {"America/Manaus", At(2026, 6, 26), -4},     {"America/Noronha", At(2026, 6, 26), -2},
        {"America/Rio_Branco", At(2026, 6, 26), -5}, {"America/Santarem", At(2026, 6, 26), -3},
        {"Pacific/Auckland", At(2026, 1, 10), 13},   {"Pacific/Kiritimati", At(2026, 1, 10), 14},
        {"Pacific/Pago_Pago", At(2026, 1, 10), -11},
    };
    // Sao Paulo appears on 15 November of both 2017 and 2026 with different results, so an offset
    // fixed per zone would fail.
    for (const Case& c : cases) {
        const auto offset = ZoneOffset(c.zone, c.at);
        ASSERT_TRUE(offset) << c.zone;
        EXPECT_EQ(*offset, c.hours * 3600) << c.zone;
    }
    // An unknown zone gives an empty result, which the zone check of the first test relies on.
    EXPECT_FALSE(ZoneOffset("America/Nowhere", At(2026, 6, 26)));
    EXPECT_EQ(OffsetText(-3 * 3600), "-03:00");
    // 5 * 3600 + 1800 is 19800 seconds, which covers the minutes part; the zero case below fixes
    // the sign as plus.
    EXPECT_EQ(OffsetText(5 * 3600 + 1800), "+05:30");
    EXPECT_EQ(OffsetText(0), "+00:00");
    // Goes from code to zone to offset: SBEG lies in America/Manaus, four hours behind UTC, so
    // -14400. An unknown code gives an empty result.
    EXPECT_EQ(*AerodromeOffset("SBEG", sys_days(year(2026) / 6 / 26)), -4 * 3600);
    EXPECT_FALSE(AerodromeOffset("QQQQ", sys_days(year(2026) / 6 / 26)));
}

TEST(AerodromeTable, EveryStoreSeesItAndNoStatementChangesIt) {
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");
    // The lower-case code shows that the table's icao column compares without regard to case.
    EXPECT_EQ(store.QueryText("SELECT fuso FROM aerodromo WHERE icao = 'sbeg'"), "America/Manaus");
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM aerodromo"),
              static_cast<std::int64_t>(Aerodromes().size()));
    // Joined with the flights as any query may.
    testing::AddFlight(store, {.dep = "SBGR", .dest = "SBEG"});
    // The store holds a single flight, so the join gives one row.
    EXPECT_EQ(store.QueryText("SELECT b.nome FROM cs JOIN aerodromo b ON b.icao = cs.dest"),
              FindAerodrome("SBEG")->nome);
    // The bare name resolves to the attached ref schema, as main has no such table; the insert
    // below names ref outright.
    EXPECT_THROW(store.Execute("DELETE FROM aerodromo"), Error);
    EXPECT_THROW(store.Execute("UPDATE aerodromo SET fuso = 'UTC'"), Error);
    EXPECT_THROW(store.Execute("INSERT INTO ref.aerodromo (icao) VALUES ('ZZZZ')"), Error);
    // Whole-store statements still work with it attached.
    EXPECT_NO_THROW(store.ExecuteScript("ANALYZE; BEGIN IMMEDIATE; DELETE FROM cs; COMMIT"));
    EXPECT_EQ(store.QueryText("SELECT fuso FROM aerodromo WHERE icao = 'SBGR'"),
              "America/Sao_Paulo");
    // Nothing of it lands in the file.
    Store again = OpenFlightStore(dir / "cs.sss");
    // main.sqlite_master lists only what the store's own file contains, whereas a plain query
    // would also find the attached table.
    EXPECT_EQ(again.QueryInt("SELECT count(*) FROM main.sqlite_master WHERE name = 'aerodromo'"),
              0);
}

// The compiled image as a file each connection has for itself: any amount of writing (growing
// past the image, deleting, a VACUUM that shrinks it, a rollback) reads back whole, and another
// connection, and the next one opened, still see the image as built.
TEST(AerodromeTable, EachConnectionWritesItsOwnCopyOfTheImage) {
    const char* vfs = detail::ImageVfs(detail::kAerodromeImage, detail::kAerodromeImageSize);
    // The vfs parameter picks the file layer by name, and SQLite reads it only when
    // SQLITE_OPEN_URI is given.
    const std::string uri = std::string("file:aerodromo?vfs=") + vfs;
    const auto open = [&] {
        sqlite3* db = nullptr;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // lambda that returns one.
        EXPECT_EQ(
            sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr),
            SQLITE_OK);
        return std::unique_ptr<sqlite3, int (*)(sqlite3*)>(db, sqlite3_close);
    };
    // Gives the first column of the first row, or an empty string for no row or NULL. Only the
    // first statement of the SQL is prepared.
    const auto text = [](sqlite3* db, const char* sql) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        std::string out;
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return out;
    };
    const auto run = [](sqlite3* db, const char* sql) {
        char* message = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
        EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message ? message : "");
        // SQLite allocates the message, so its own free must release it; freeing null does
        // nothing.
        sqlite3_free(message);
    };
    const std::string all = std::to_string(Aerodromes().size());
    auto writer = open();
    // Opened before the writes, while fresh is opened after them, so both an existing and a later
    // connection are checked.
    auto reader = open();
    // Grows the file with blobs, changes rows that came with the image, then deletes the whole
    // table and rolls back, so old pages must be restored after they were overwritten.
    run(writer.get(),
        "CREATE TABLE junk (n INTEGER PRIMARY KEY, b BLOB);"
        "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 3000) "
        "INSERT INTO junk SELECT n, randomblob(1 + n % 5000) FROM k;"
        "UPDATE aerodromo SET nome = nome || ' (x)' WHERE icao LIKE 'SB%';"
        "BEGIN; DELETE FROM aerodromo; ROLLBACK;");
    EXPECT_EQ(text(writer.get(), "SELECT count(*) FROM aerodromo"), all);
    EXPECT_EQ(text(writer.get(), "SELECT nome FROM aerodromo WHERE icao = 'SBGR'"),
              FindAerodrome("SBGR")->nome + " (x)");
    // The blobs have 1 + n bytes for n from 1 to 3000, 4504500 in all.
    EXPECT_EQ(text(writer.get(), "SELECT sum(length(b)) > 4000000 FROM junk"), "1");
    EXPECT_EQ(text(writer.get(), "PRAGMA integrity_check"), "ok");
    // Keeps the multiples of 3, 1000 of the 3000 rows; VACUUM then rewrites the database and cuts
    // the file.
    run(writer.get(), "DELETE FROM junk WHERE n % 3 > 0; VACUUM");
    EXPECT_EQ(text(writer.get(), "SELECT count(*) FROM junk"), "1000");
    EXPECT_EQ(text(writer.get(), "PRAGMA integrity_check"), "ok");
    run(writer.get(), "DROP TABLE junk; VACUUM");
    EXPECT_EQ(text(writer.get(), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(text(writer.get(), "SELECT count(*) FROM aerodromo"), all);

    const auto fresh = open();
    for (sqlite3* db : {reader.get(), fresh.get()}) {
        EXPECT_EQ(text(db, "SELECT count(*) FROM sqlite_master WHERE name = 'junk'"), "0");
        EXPECT_EQ(text(db, "SELECT nome FROM aerodromo WHERE icao = 'SBGR'"),
                  FindAerodrome("SBGR")->nome);
        EXPECT_EQ(text(db, "SELECT count(*) FROM aerodromo"), all);
        EXPECT_EQ(text(db, "PRAGMA integrity_check"), "ok");
    }
}

// The same file at the level of its reads and writes: a file cut short and grown again reads
// zeros where nothing was written since, not the image; a read past the end is short and zeroed.
TEST(AerodromeTable, TheImageFileReadsLikeAFile) {
    // Calls the file methods directly, without a database connection, so each offset and result
    // code can be checked.
    sqlite3_vfs* vfs =
        sqlite3_vfs_find(detail::ImageVfs(detail::kAerodromeImage, detail::kAerodromeImageSize));
    ASSERT_NE(vfs, nullptr);
    // By SQLite's contract the caller provides szOsFile bytes and xOpen builds the file object in
    // them, so this buffer must outlive each use of file.
    std::vector<char> storage(static_cast<std::size_t>(vfs->szOsFile));
    auto* file = reinterpret_cast<sqlite3_file*>(storage.data());
    int flags = 0;
    ASSERT_EQ(
        vfs->xOpen(vfs, "aerodromo", file, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READWRITE, &flags),
        SQLITE_OK);
    const sqlite3_io_methods& io = *file->pMethods;
    const auto size = [&] {
        sqlite3_int64 n = -1;
        io.xFileSize(file, &n);
        return n;
    };
    const auto read = [&](sqlite3_int64 at, int n, int expected = SQLITE_OK) {
        // The filler shows up any byte that xRead leaves unset.
        std::string out(static_cast<std::size_t>(n), '?');
        EXPECT_EQ(io.xRead(file, out.data(), n, at), expected) << at;
        return out;
    };
    const auto imageSize = static_cast<sqlite3_int64>(detail::kAerodromeImageSize);
    EXPECT_EQ(size(), imageSize);
    // The length is given because the header ends in a null byte, which belongs to its 16 bytes.
    EXPECT_EQ(read(0, 16), std::string("SQLite format 3\0", 16));
    // A write across two blocks, read back across them.
    const std::string across(100, 'w');
    // Covers bytes 4046 to 4145, 50 on each side of 4096; the read below adds 10 image bytes at
    // either end.
    ASSERT_EQ(io.xWrite(file, across.data(), 100, 4096 - 50), SQLITE_OK);
    EXPECT_EQ(
        read(4096 - 60, 120),
        std::string(reinterpret_cast<const char*>(detail::kAerodromeImage) + 4096 - 60, 10) +
            across +
            std::string(reinterpret_cast<const char*>(detail::kAerodromeImage) + 4096 + 50, 10));
    // This byte lies beyond the coming cut, so the later read around the image's end must find
    // zero there and not q.
    ASSERT_EQ(io.xWrite(file, "q", 1, imageSize - 10), SQLITE_OK);
    // Cut inside a block and grown far past the image by one byte.
    ASSERT_EQ(io.xTruncate(file, 5000), SQLITE_OK);
    EXPECT_EQ(size(), 5000);
    ASSERT_EQ(io.xWrite(file, "z", 1, imageSize + 9000), SQLITE_OK);
    EXPECT_EQ(size(), imageSize + 9001);
    EXPECT_EQ(read(4990, 10),
              std::string(reinterpret_cast<const char*>(detail::kAerodromeImage) + 4990, 10));
    // These bytes lie past the cut at 5000 and before the z, so neither the image nor the earlier
    // write may show through.
    EXPECT_EQ(read(5000, 9000), std::string(9000, '\0'));
    EXPECT_EQ(read(imageSize - 100, 200), std::string(200, '\0'));
    EXPECT_EQ(read(imageSize + 8999, 2), std::string("\0z", 2));
    // Only the z lies inside the file. SQLite requires the rest of the buffer to be zeroed on a
    // short read.
    EXPECT_EQ(read(imageSize + 9000, 4, SQLITE_IOERR_SHORT_READ), std::string("z\0\0\0", 4));
    EXPECT_EQ(read(imageSize + 20000, 4, SQLITE_IOERR_SHORT_READ), std::string(4, '\0'));
    io.xClose(file);
}

TEST(AerodromeSearch, CodeOrNameWithTheSearchPatternRule) {
    TempDir dir;
    const Store store = NewStore(dir / "cs.sss");
    // Matches part of the name whatever the case: the stored name has "Guarulhos".
    const ResultSet gru = SearchAerodromes(store, "GUARULHOS");
    ASSERT_EQ(gru.rowCount(), 1u);
    EXPECT_EQ(gru.value(0, "icao"), "SBGR");
    EXPECT_EQ(gru.value(0, "latitude"), "-23.425668");
    EXPECT_EQ(gru.value(0, "fuso"), "America/Sao_Paulo");
    // The table has no such column; the search adds it from the zone. Sao Paulo no longer has
    // summer time, so the expected text does not change with the season.
    EXPECT_EQ(gru.value(0, "utc"), "-03:00");
    // "%" is a wildcard; "_" stands for itself.
    const ResultSet wild = SearchAerodromes(store, "S%GR");
    // The pattern may match other aerodromes too, so SBGR only has to be among the rows.
    bool sbgr = false;
    for (std::size_t r = 0; r < wild.rowCount(); ++r)
        sbgr = sbgr || wild.value(r, "icao") == "SBGR";
    EXPECT_TRUE(sbgr);
    // As a wildcard the underscore would match the B of SBGR, so an empty result proves it is
    // taken literally.
    EXPECT_TRUE(SearchAerodromes(store, "S_GR").empty());
    EXPECT_TRUE(SearchAerodromes(store, "QQQQQ").empty());
}

}  // namespace
}  // namespace rpl
