// The published files of 2017 and of the 25 June 2026 edition, imported as a folder of carrier
// files. Built only when the folder of published files is there (RPL_REAL_DIR).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/acquisition/bulk_import.h"
#include "core/acquisition/carrier_file.h"
#include "core/store/store.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::NewStore;
using testing::TempDir;

// Read only: tests that need a folder to import copy the files out of it first.
const std::filesystem::path kReal(RPL_REAL_DIR);

// The whole route and remarks as the published format describes them, worked out here apart
// from the reader: the route in columns 60 to 94, the remarks in 105 to 134, of the flight line
// and of the lines below it whose columns 1 to 59 are blank.
struct Expected {
    std::string voo, rota, obs;
};

// Removes blanks at the ends only and keeps those between words; a text of blanks alone becomes
// empty.
std::string Trim(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// Columns count from 1 and both ends are included: 60 to 94 becomes substr(59, 35). A line that
// ends early gives what it has, and an empty piece adds no separator, so pieces are always one
// blank apart.
void Join(std::string& whole, std::string_view line, std::size_t from, std::size_t to) {
    if (line.size() < from) return;
    const std::string piece = Trim(line.substr(from - 1, to - from + 1));
    if (piece.empty()) return;
    if (!whole.empty()) whole += ' ';
    whole += piece;
}

// shortLine is the length that marks a flight line whose number lacks one character.
std::vector<Expected> WholeTexts(const std::filesystem::path& file, std::size_t shortLine) {
    std::vector<Expected> flights;
    LineReader reader(file);
    std::string_view line;
    // True while the lines read still belong to the last flight. Any line that is neither a flight
    // nor a continuation closes it, so later indented text is not added to its route.
    bool open = false;
    while (reader.Next(line)) {
        if (IsFlightLine(line)) {
            // The one short line of the LAP file has every field after the number one to the left.
            const std::size_t shift = line.size() == shortLine ? 1 : 0;
            // The number fills columns 26 to 32, or 26 to 31 on the short line, where the route
            // then starts at column 59 instead of 60.
            flights.push_back({std::string(line.substr(25, 7 - shift)), {}, {}});
            Join(flights.back().rota, line, 60 - shift, 94 - shift);
            Join(flights.back().obs, line, 105 - shift, 134 - shift);
            open = true;
        } else if (open && line.size() > 59 && Trim(line.substr(0, 59)).empty()) {
            // Continuation lines are never shifted, even below a short flight line.
            Join(flights.back().rota, line, 60, 94);
            Join(flights.back().obs, line, 105, 134);
        } else {
            open = false;
        }
    }
    return flights;
}

TEST(PublishedSet, EveryFlightWithItsWholeRouteAndRemarks) {
    struct File {
        const char* real;
        const char* published;
        std::size_t flights;
    };
    const File files[] = {
        {"Cia_ACN_CS_2026-06-25.txt", "Cia_ACN_CS.txt", 106},
        {"Cia_GLO_CS_2026-06-25.txt", "Cia_GLO_CS.txt", 3206},
        {"Cia_LAP_CS_2017-04-17.txt", "Cia_LAP_CS.txt", 1},
    };
    TempDir dir;
    const auto rpl = dir / "rpl";
    std::filesystem::create_directories(rpl);
    std::vector<Expected> expected;
    for (const File& f : files) {
        // The copies take the published names, without the edition date.
        std::filesystem::copy_file(kReal / f.real, rpl / f.published);
        const auto whole = WholeTexts(kReal / f.real, 133);
        EXPECT_EQ(whole.size(), f.flights) << f.real;
        // The expected flights follow the order of files, and the stored rows are later read by
        // linha, so the table above must list the files in the order of the import.
        expected.insert(expected.end(), whole.begin(), whole.end());
    }
    Store store = NewStore(dir / "cs.sss");
    const BulkImportResult result = BulkImportAll(store, rpl);
    EXPECT_EQ(result.dropped, 0);
    // The folder also holds a 2017 file, yet the validity reported for the whole import is that of
    // the 2026 edition.
    EXPECT_EQ(result.validity, "25jun.2026");
    EXPECT_EQ(StoredValidity(store), "25jun.2026");
    ASSERT_EQ(result.files.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(result.files[i].rows, files[i].flights);

    const ResultSet rows =
        store.Query("SELECT voo, rota_completa, obs_completa FROM cs ORDER BY linha");
    ASSERT_EQ(rows.rowCount(), expected.size());
    std::size_t continued = 0;
    for (std::size_t r = 0; r < rows.rowCount(); ++r) {
        SCOPED_TRACE(r + 1);
        // Trimmed on both sides, because a short number is stored padded with a blank while the
        // expected one is cut without it.
        EXPECT_EQ(Trim(rows.value(r, 0)), Trim(expected[r].voo));
        EXPECT_EQ(rows.value(r, 1), expected[r].rota);
        EXPECT_EQ(rows.value(r, 2), expected[r].obs);
        // The route column is 35 wide, so a longer route must have been joined from several lines.
        if (rows.value(r, 1).size() > 35) ++continued;
    }
    // Shows that the files did contain continued routes, so the comparison above covered the
    // joining.
    EXPECT_GT(continued, 0u);
    EXPECT_EQ(store.QueryInt("SELECT count(*) FROM cs WHERE length(dep) <> 4 OR length(dest) <> 4 "
                             "OR eobt NOT LIKE '1899-12-30 __:__:00' OR eet NOT LIKE "
                             "'1899-12-30 __:__:00'"),
              0);
}

TEST(PublishedSet, TheShortLapFlightNumberIsReadInItsPlace) {
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");
    EXPECT_EQ(
        ImportCarrierFile(store, kReal / "Cia_LAP_CS_2017-04-17.txt", GuardMode::kUnguarded).rows,
        1);
    const ResultSet row = store.Query(
        "SELECT desde, ate, dias, voo, tipo, dep, eobt, vel, fl, rota, dest, eet, rota_completa, "
        "obs_completa FROM cs");
    ASSERT_EQ(row.rowCount(), 1u);
    // The texts of the flight line keep their padding, as in voo and rota, while the two whole
    // texts are trimmed. Times are stored on the fixed day 1899-12-30, the flight time of 01:37
    // included.
    const std::vector<std::string> expected = {
        "260317",
        "141017",
        "1234567",
        "LAP717 ",
        "A320/M",
        "SBGR",
        "1899-12-30 10:40:00",
        "N0460",
        "340",
        "DCT ANDOR UL301 VAS DCT             ",
        "SGAS",
        "1899-12-30 01:37:00",
        "DCT ANDOR UL301 VAS DCT",
        "EQPT/SDE2FGHIRWXYZ PBN/A1B1D1L1O1O4S1S2 DAT/SV EET/SGFA0105 SEL/AHPR CODE/E492AD "
        "OPR/TAM RMK/TCAS PER/C"};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(row.value(0, i), expected[i]) << row.columns()[i];
}

TEST(PublishedSet, TheListedNameFindsThePublishedOne) {
    TempDir dir;
    std::filesystem::create_directories(dir / "rpl");
    std::filesystem::copy_file(kReal / "Cia_GLO_CS.txt", dir / "rpl" / "Cia_GLO_CS.txt");
    // The listed name differs from the file's in prefix, separator and case, and the path returned
    // has the spelling found on disk.
    EXPECT_EQ(FindListedCarrierFile(dir / "rpl", "GLO-CS.TXT"), dir / "rpl" / "Cia_GLO_CS.txt");
    EXPECT_EQ(ReadValidityStart(kReal / "Cia_GLO_CS.txt"), "12Out2017");
}

}  // namespace
}  // namespace rpl
