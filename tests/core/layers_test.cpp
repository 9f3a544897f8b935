// The core's folders are layers, each built on the ones below it: an include that points up (the
// store reaching into the queries, say) makes a lower layer depend on a higher one. This reads
// the includes of every file of src/core and fails on any that does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Bottom first. A file may include a header of its own folder or of a lower layer; folders of one
// layer know nothing of each other. "" is the core's own files (error.h, progress.h).
const std::vector<std::set<std::string>> kLayers = {
    {""},         {"text"},    {"files"},  {"settings", "store"}, {"aerodromes", "acquisition"},
    {"planning"}, {"queries"}, {"output"},
};

int LayerOf(const std::string& folder) {
    for (std::size_t i = 0; i < kLayers.size(); ++i)
        if (kLayers[i].contains(folder)) return static_cast<int>(i);
    return -1;
}

// The folder under the core of a path relative to it: "store/store.h" -> "store", "error.h" -> "".
std::string FolderOf(const fs::path& relative) {
    const auto first = relative.begin();
    return std::next(first) == relative.end() ? std::string() : first->string();
}

struct Include {
    std::string file;  // relative to src/core
    int line;
    std::string text;  // what is included, as written
};

const fs::path kCore = fs::path(RPL_TESTS_SOURCE_DIR) / ".." / "src" / "core";

// Every #include of every source file of the core.
std::vector<Include> CoreIncludes(std::set<std::string>& folders) {
    std::vector<Include> out;
    for (const auto& entry : fs::recursive_directory_iterator(kCore)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".c")) continue;
        const fs::path relative = entry.path().lexically_relative(kCore);
        folders.insert(FolderOf(relative));
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            if (line.starts_with("#include "))
                out.push_back({relative.string(), n, line.substr(9)});
    }
    return out;
}

// Why an include of `file` breaks the layers; empty when it does not.
std::string Fault(const std::string& file, const std::string& text) {
    if (text.starts_with("<Q")) return "the core knows nothing of Qt";
    if (!text.starts_with("\"")) return {};
    if (!text.starts_with("\"core/")) return "the core includes only headers of the core";
    const std::string target = text.substr(1, text.find('"', 1) - 1).substr(5);
    const std::string from = FolderOf(file), to = FolderOf(target);
    if (from == to) return {};
    const int a = LayerOf(from), b = LayerOf(to);
    if (a < 0 || b < 0) return "a folder not in the table of layers: place it there";
    if (b >= a)
        return "points to " + std::string(b == a ? "a folder of the same" : "a higher") +
               " layer (" + (to.empty() ? "core" : to) + ")";
    return {};
}

TEST(Layers, EveryIncludeOfTheCorePointsDown) {
    std::set<std::string> folders;
    const std::vector<Include> includes = CoreIncludes(folders);
    // The walk found the tree: every folder of the table, and no other.
    for (const auto& layer : kLayers)
        for (const std::string& folder : layer)
            EXPECT_TRUE(folders.contains(folder)) << "no files in src/core/" << folder;
    for (const std::string& folder : folders)
        EXPECT_GE(LayerOf(folder), 0) << "src/core/" << folder << " is in no layer";
    for (const Include& i : includes) {
        const std::string why = Fault(i.file, i.text);
        EXPECT_EQ(why, "") << i.file << ":" << i.line << ": #include " << i.text;
    }
}

// The rule itself, on includes made up for it: what it must refuse and what it must let pass.
TEST(Layers, TheRuleRefusesWhatPointsUpOrSideways) {
    struct Case {
        const char* file;
        const char* include;
        bool allowed;
    };
    const Case cases[] = {
        {"store/store.cpp", "\"core/queries/projection.h\"", false},
        {"store/store.cpp", "\"core/aerodromes/aerodromes.h\"", false},
        {"aerodromes/aerodromes.cpp", "\"core/queries/projection.h\"", false},
        {"planning/flight_card.cpp", "\"core/queries/searches.h\"", false},
        {"store/store.cpp", "\"core/settings/settings.h\"", false},  // same layer
        {"text/ascii.h", "\"core/store/store.h\"", false},
        {"queries/searches.cpp", "\"app/Unit1.h\"", false},
        {"output/statistics.cpp", "<QtCore/QString>", false},
        {"error.h", "\"core/text/ascii.h\"", false},
        {"text/cp1252.cpp", "\"core/error.h\"", true},
        {"store/store.cpp", "\"core/store/result_set.h\"", true},
        {"store/store.cpp", "\"core/error.h\"", true},
        {"queries/searches.cpp", "\"core/planning/flight_fields.h\"", true},
        {"output/timetable_build.cpp", "\"core/queries/timetable.h\"", true},
        {"acquisition/update.cpp", "\"core/settings/settings.h\"", true},
        {"store/store.cpp", "<sqlite3.h>", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fault(c.file, c.include).empty(), c.allowed) << c.file << " " << c.include;
}

}  // namespace
