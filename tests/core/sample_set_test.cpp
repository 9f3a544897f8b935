// The sample carrier files: laid out as the published files are, so that the import gives back
// every flight's whole route and remarks as the generator made them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "core/acquisition/bulk_import.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::NewStore;
using testing::ReadFile;
using testing::TempDir;

const std::filesystem::path kSample = std::filesystem::path(RPL_DATA_DIR) / "sample";

using Key = std::tuple<std::string, std::string, std::string>;     // voo, desde, dep
using Texts = std::map<Key, std::pair<std::string, std::string>>;  // rota, obs

// textos.tsv: the generator's own whole texts of each flight line.
Texts GeneratorTexts() {
    std::istringstream in(ReadFile(kSample / "textos.tsv"));
    std::string line;
    std::getline(in, line);  // the header
    Texts texts;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string v; std::getline(fields, v, '\t');) f.push_back(v);
        EXPECT_EQ(f.size(), 5u) << line;
        if (f.size() == 5) texts[{f[0], f[1], f[2]}] = {f[3], f[4]};
    }
    return texts;
}

TEST(SampleSet, EveryFlightGivesBackTheGeneratorsWholeRouteAndRemarks) {
    const Texts expected = GeneratorTexts();
    ASSERT_FALSE(expected.empty());
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");
    BulkImport(store, kSample / "rpl");
    Texts stored;
    store.QueryEach("SELECT trim(voo), trim(desde), dep, rota_completa, obs_completa FROM cs", {},
                    [&](std::span<const std::string_view> r) {
                        stored[{std::string(r[0]), std::string(r[1]), std::string(r[2])}] = {
                            std::string(r[3]), std::string(r[4])};
                    });
    for (const auto& [key, texts] : expected) {
        const auto it = stored.find(key);
        ASSERT_NE(it, stored.end()) << std::get<0>(key) << " not imported";
        EXPECT_EQ(it->second.first, texts.first) << std::get<0>(key);
        EXPECT_EQ(it->second.second, texts.second) << std::get<0>(key);
    }
    EXPECT_EQ(stored.size(), expected.size()) << "flights the generator did not write";
}

// Each piece in its field, as published: route in columns 60-94, remarks in 105-134, the columns
// between them blank, at most five continuation lines to a flight.
TEST(SampleSet, ContinuationLinesKeepToTheFields) {
    for (const auto& entry : std::filesystem::directory_iterator(kSample / "rpl")) {
        if (entry.path().extension() != ".TXT") continue;
        std::istringstream in(ReadFile(entry.path()));
        int continuations = 0;
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const bool continuation = line.size() > 59 && line.find_first_not_of(' ') >= 59;
            if (!continuation) {
                continuations = 0;
                continue;
            }
            SCOPED_TRACE(entry.path().filename().string() + ":" + std::to_string(number));
            EXPECT_LE(++continuations, 5);
            EXPECT_LE(line.size(), 134u);
            EXPECT_EQ(line.substr(94, 10).find_first_not_of(' '), std::string::npos) << line;
        }
    }
}

// The committed files are the generator's output: a change of the script comes with its files.
TEST(SampleSet, TheCommittedFilesAreWhatTheGeneratorWrites) {
    if (std::system("python3 --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    TempDir dir;
    const std::string command = "python3 '" + (kSample / "make_sample.py").string() + "' --out '" +
                                dir.path().string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(dir / "textos.tsv"), ReadFile(kSample / "textos.tsv"));
    for (const auto& entry : std::filesystem::directory_iterator(kSample / "rpl")) {
        if (entry.path().extension() != ".TXT") continue;
        EXPECT_EQ(ReadFile(dir.path() / "rpl" / entry.path().filename()), ReadFile(entry.path()))
            << entry.path().filename();
    }
}

}  // namespace
}  // namespace rpl
