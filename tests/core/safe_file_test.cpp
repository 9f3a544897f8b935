// SafeFile, the one way files are replaced: a full disk, a link, a FIFO, a device, the old
// file's permission bits, a long name, and the temporary files a dead writer left.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "core/error.h"
#include "core/files/safe_file.h"
#include "core/output/timetable_export.h"
#include "core/settings/ini_file.h"
#include "support/file_size_limit.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::FileSizeLimit;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Lists the dot names directly in the folder, without descending. SafeFile's temporaries have dot
// names, so an empty result shows that none was left behind.
std::vector<std::string> Hidden(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string()[0] == '.') names.push_back(e.path().filename().string());
    return names;
}

// The struct starts as zeros, so a failed stat gives 0, which none of the expected modes equals.
// The mask drops the file type and keeps the nine permission bits.
unsigned Mode(const std::filesystem::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

// Every writer that replaces a file goes through SafeFile: on a full disk each one fails and
// leaves the old file byte for byte, other sections of the settings included.
TEST(SafeFile, AFullDiskKeepsTheOldFileWhole) {
    TempDir dir;
    // 200000 bytes against the 4096 allowed below, so the new text can't fit in any of the three
    // cases, while each old text does.
    const std::string big(200000, 'x');
    struct Case {
        const char* what;
        std::filesystem::path file;
        std::string old;
        std::function<void(const std::filesystem::path&)> write;
    };
    // The save only touches [Dados]. The [Download] section is there to show that a failed rewrite
    // doesn't lose what the caller never changed.
    const std::string ini =
        "[Dados]\r\nTexto=3\r\n[Download]\r\nServidor=http://meu-espelho.example\r\n";
    const Case cases[] = {
        {"timetable file", dir / "timetable.txt", "INSERT old;\r\n",
         [&](const auto& f) { SaveTimetableFile(f, big); }},
        {"export writer", dir / "export.txt", "INSERT old;\r\n",
         [&](const auto& f) {
             TimetableFileWriter w(f);
             // At least 2000 * 100 = 200000 bytes in many small writes. The error may come from a
             // WriteLine or from Commit, and either one satisfies the check.
             for (int i = 0; i < 2000; ++i) w.WriteLine(std::string(100, 'e'));
             w.Commit();
         }},
        {"settings", dir / "rpl_zavok.ini", ini,
         [&](const auto& f) {
             IniFile file(f);
             file.Write("Dados", "Texto", big);
             file.Save();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(c.file, c.old);
        {
            // The limit lives only in this block, so the checks after it and the next case's
            // WriteFile run without it.
            const FileSizeLimit limit(4096);
            EXPECT_THROW(c.write(c.file), Error);
        }
        EXPECT_EQ(ReadFile(c.file), c.old);
        EXPECT_TRUE(Hidden(dir.path()).empty());
    }
    EXPECT_EQ(IniFile(dir / "rpl_zavok.ini").Read("Download", "Servidor"),
              "http://meu-espelho.example");
}

TEST(SafeFile, ASymbolicLinkIsFollowedAndStays) {
    TempDir dir;
    std::filesystem::create_directories(dir / "real");
    WriteFile(dir / "real" / "data.txt", "old");
    // The stored target is relative to the link's own folder, so it has to be resolved from there
    // and not from the working directory.
    std::filesystem::create_symlink("real/data.txt", dir / "link.txt");
    std::filesystem::create_symlink(dir / "link.txt", dir / "link2.txt");  // a chain
    SaveTimetableFile(dir / "link2.txt", "new");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link2.txt"));
    EXPECT_EQ(ReadFile(dir / "real" / "data.txt"), "new\r\n");
    EXPECT_TRUE(Hidden(dir.path()).empty());
    // Both folders are checked, since a temporary could have been made beside the link or beside
    // the file it leads to.
    EXPECT_TRUE(Hidden(dir / "real").empty());
    // A link to nothing yet makes the file it names.
    std::filesystem::create_symlink("real/later.txt", dir / "dangling.txt");
    SaveTimetableFile(dir / "dangling.txt", "made");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "dangling.txt"));
    EXPECT_EQ(ReadFile(dir / "real" / "later.txt"), "made\r\n");
}

TEST(SafeFile, ATargetThatIsNoRegularFileIsRefusedAndLeftAlone) {
    TempDir dir;
    // Without the FIFO the path would just be a missing file, so the test stops here if it can't
    // be made.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directories(dir / "folder");
    std::filesystem::create_symlink("fifo", dir / "to-fifo");
    for (const std::filesystem::path& target :
         {dir / "fifo", dir / "folder", dir / "to-fifo", std::filesystem::path("/dev/null"),
          std::filesystem::path("/dev/full")}) {
        SCOPED_TRACE(target.string());
        try {
            // The refusal has to come from the constructor, before any text is written. A plain
            // open of a FIFO for writing would wait for a reader and hang the test.
            SafeFile file(target);
            ADD_FAILURE() << "no refusal";
        } catch (const WriteFailed& e) {
            EXPECT_EQ(e.reason(), kNotARegularFile);
            // The message names the path as the caller gave it: for "to-fifo" that is the link,
            // not the FIFO behind it.
            EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(std::filesystem::status(dir / "fifo").type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(std::filesystem::status("/dev/null").type(), std::filesystem::file_type::character);
    EXPECT_TRUE(Hidden(dir.path()).empty());
}

TEST(SafeFile, AFileWithOtherNamesIsRefusedAndEveryNameKeepsItsText) {
    TempDir dir;
    WriteFile(dir / "a.txt", "old");
    // Putting a new file under b.txt would leave a.txt with the old text and split the two names,
    // hence a refusal instead of a replacement.
    std::filesystem::create_hard_link(dir / "a.txt", dir / "b.txt");
    try {
        SafeFile file(dir / "b.txt");
        ADD_FAILURE() << "no refusal";
    } catch (const WriteFailed& e) {
        EXPECT_EQ(e.reason(), kHardLinked);
    }
    EXPECT_EQ(ReadFile(dir / "a.txt"), "old");
    // A count of 2 shows that both names still lead to one file.
    EXPECT_EQ(std::filesystem::hard_link_count(dir / "b.txt"), 2u);
    EXPECT_TRUE(Hidden(dir.path()).empty());
}

TEST(SafeFile, TheNewFileKeepsTheOldPermissionBits) {
    TempDir dir;
    // 0664 has a group write bit that a umask of 022 would clear, and 0444 shows that a read-only
    // file is replaced and stays read-only. The trace and the file name show the mode in decimal:
    // 0600 gives "f384".
    for (unsigned mode : {0600u, 0640u, 0664u, 0444u}) {
        SCOPED_TRACE(mode);
        const auto file = dir / ("f" + std::to_string(mode));
        WriteFile(file, "old");
        ::chmod(file.c_str(), mode);
        SaveTimetableFile(file, "new");
        EXPECT_EQ(Mode(file), mode);
        EXPECT_EQ(ReadFile(file), "new\r\n");
    }
    // With no old file the umask decides: 0666 without 022 is 0644. The mask belongs to the whole
    // process, so the previous one is put back for later tests.
    const mode_t mask = ::umask(022);
    SaveTimetableFile(dir / "fresh", "x");
    ::umask(mask);
    EXPECT_EQ(Mode(dir / "fresh"), 0644u);
}

TEST(SafeFile, ANameOfTheLongestLengthIsWritten) {
    TempDir dir;
    // 255 bytes is the usual limit for one name on Linux file systems. A temporary named after the
    // target plus a suffix would already pass it near 250, so its name can't be built that way.
    for (std::size_t length : {250u, 255u}) {
        const auto file = dir / std::string(length, 'n');
        SaveTimetableFile(file, "ok");
        EXPECT_EQ(ReadFile(file), "ok\r\n");
    }
}

TEST(SafeFile, TheTemporaryFilesOfADeadWriterAreSweptThoseOfALiveOneNot) {
    TempDir dir;
    const auto stale = dir / ".rpl-AbC123";
    const auto live = dir / ".rpl-XyZ789";
    // This name fits the pattern too. It is kept only because it is recent, as its time isn't set
    // back below.
    const auto young = dir / ".rpl-new000";
    const auto mine = dir / ".rpl-notes.txt";  // not of the pattern
    for (const auto& p : {stale, live, young, mine}) WriteFile(p, "left");
    // Leaves the access time alone and sets the modification time back one hour.
    const timespec old[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    for (const auto& p : {stale, live, mine}) ::utimensat(AT_FDCWD, p.c_str(), old, 0);
    // Another writer holds its lock on `live` (a lock of another open file, as a process has).
    const int held = ::open(live.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    // An ordinary save sweeps the target's folder as well, so no separate call is needed for
    // `stale` to go.
    SaveTimetableFile(dir / "timetable.txt", "x");
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(young));
    EXPECT_TRUE(std::filesystem::exists(mine));
    ::close(held);
    // Closing the descriptor released the lock. The count is 1 because `young` is still too recent
    // and `mine` doesn't fit the pattern.
    EXPECT_EQ(SweepStaleTemporaries(dir.path()), 1);  // now `live` is dead too
    EXPECT_FALSE(std::filesystem::exists(live));
}

TEST(SafeFile, WithoutCommitNothingChanges) {
    TempDir dir;
    WriteFile(dir / "keep.txt", "old");
    {
        SafeFile file(dir / "keep.txt");
        file.Write("half");
        file.Flush();
        // Even after Flush the text is in one temporary in the target's folder. Leaving the block
        // without Commit removes it.
        EXPECT_EQ(Hidden(dir.path()).size(), 1u);
    }
    EXPECT_EQ(ReadFile(dir / "keep.txt"), "old");
    EXPECT_TRUE(Hidden(dir.path()).empty());
}

}  // namespace
}  // namespace rpl
