// No file the program writes may be one of the store's own: the store, its -wal, -shm or
// -journal, whichever way the target names it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/files/safe_file.h"
#include "core/files/store_files.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::AddFlight;
using testing::NewStore;
using testing::ReadFile;
using testing::TempDir;

namespace fs = std::filesystem;

// One way of naming a file beside the store cs.sss, and whether a write to it must be refused.
struct Target {
    const char* what;
    std::function<fs::path(const fs::path& dir)> make;  // the target, made in dir
    bool clash;
};

// Each entry builds its target in a folder where cs.sss is open and "sub" exists. The links have
// different names, so all entries can be made in one folder. The last three share the store's
// beginning or its folder but are none of its files, which rules out a plain prefix comparison.
const Target kTargets[] = {
    {"the store", [](const fs::path& d) { return d / "cs.sss"; }, true},
    {"the store by another spelling", [](const fs::path& d) { return d / "sub" / ".." / "cs.sss"; },
     true},
    {"its log", [](const fs::path& d) { return d / "cs.sss-wal"; }, true},
    {"its shared memory", [](const fs::path& d) { return d / "cs.sss-shm"; }, true},
    {"its journal, not there", [](const fs::path& d) { return d / "cs.sss-journal"; }, true},
    {"a link to the store",
     [](const fs::path& d) {
         // A relative link is resolved from the folder that holds it, here the store's own.
         fs::create_symlink("cs.sss", d / "relatorio.pdf");
         return d / "relatorio.pdf";
     },
     true},
    {"a chain of links to the log",
     [](const fs::path& d) {
         fs::create_symlink(d / "cs.sss-wal", d / "a.txt");
         fs::create_symlink("a.txt", d / "b.txt");
         return d / "b.txt";
     },
     true},
    {"a dangling link to the journal",
     [](const fs::path& d) {
         // The journal does not exist, so the link's end has to be found without opening it.
         fs::create_symlink("cs.sss-journal", d / "j.txt");
         return d / "j.txt";
     },
     true},
    {"a hard link to the store",
     [](const fs::path& d) {
         // No path leads from this name to cs.sss; only the identity of the file on disk gives it
         // away.
         fs::create_hard_link(d / "cs.sss", d / "copia.txt");
         return d / "copia.txt";
     },
     true},
    {"the log through a linked folder",
     [](const fs::path& d) {
         fs::create_directory_symlink(d, d / "pasta");
         return d / "pasta" / "cs.sss-wal";
     },
     true},
    {"a name that only begins like the store", [](const fs::path& d) { return d / "cs.sss.txt"; },
     false},
    {"another suffix", [](const fs::path& d) { return d / "cs.sss-walx"; }, false},
    {"another file", [](const fs::path& d) { return d / "timetable.txt"; }, false},
};

class StoreFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory(dir / "sub");
        store.emplace(NewStore(dir / "cs.sss"));
        AddFlight(*store, {});  // the log and the shared memory are there while it is open
        ASSERT_TRUE(fs::exists(dir / "cs.sss-wal"));
    }
    // Members are destroyed in reverse order, so the store closes before its folder is removed.
    // Keep dir declared first.
    TempDir dir;
    std::optional<Store> store;
};

TEST_F(StoreFiles, EveryWayOfNamingAStoresFileIsCaught) {
    for (const Target& t : kTargets) {
        const fs::path target = t.make(dir.path());
        EXPECT_EQ(StoreFileClash(target, dir / "cs.sss").has_value(), t.clash) << t.what;
    }
}

TEST_F(StoreFiles, AStoreNamedThroughALinkHasItsFilesBesideTheFileItself) {
    fs::create_directory(dir / "real");
    // The link lies in another folder than the store, so the log and shared memory that SQLite
    // uses are not beside the link.
    fs::create_symlink(dir / "cs.sss", dir / "real" / "atalho.sss");
    EXPECT_TRUE(StoreFileClash(dir / "cs.sss-shm", dir / "real" / "atalho.sss"));
    // The suffixed name beside the link is refused as well, though the database's own log is
    // elsewhere.
    EXPECT_TRUE(StoreFileClash(dir / "real" / "atalho.sss-wal", dir / "real" / "atalho.sss"));
    EXPECT_FALSE(StoreFileClash(dir / "real" / "outro.sss", dir / "real" / "atalho.sss"));
}

// Every writer refuses the files of a store this process has open, whoever named the target,
// before anything is written; the store stays whole.
TEST_F(StoreFiles, TheSafeWriteRefusesThemAndChangesNothing) {
    for (const Target& t : kTargets) {
        if (!t.clash) continue;
        const fs::path target = t.make(dir.path());
        // Read anew for each target, so that each attempt is compared with the log just before it.
        const std::string wal = ReadFile(dir / "cs.sss-wal");
        try {
            // The refusal may come from any of these three calls; reaching the line after Commit
            // is the failure.
            SafeFile file(target);
            file.Write("%PDF-");
            file.Commit();
            ADD_FAILURE() << t.what << ": written";
        } catch (const WriteFailed& e) {
            EXPECT_NE(std::string(e.what()).find("banco de dados"), std::string::npos)
                << t.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
        }
        // Comparing inside EXPECT_TRUE keeps the binary log out of a failure's output.
        EXPECT_TRUE(ReadFile(dir / "cs.sss-wal") == wal) << t.what << ": the log untouched";
        // The one flight is the row SetUp added.
        EXPECT_EQ(store->QueryInt("SELECT count(*) FROM cs"), 1) << t.what;
        for (const char* name : {"relatorio.pdf", "a.txt", "b.txt", "j.txt", "copia.txt"})
            fs::remove(dir / name);
        // Removes the link itself, not the folder it points to; names that are absent are no error
        // for remove.
        fs::remove(dir / "pasta");
    }
    EXPECT_EQ(store->QueryText("PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace rpl
