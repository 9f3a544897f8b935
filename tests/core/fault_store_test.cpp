// The store under stress: another process's lock, a full disk, an import killed midway, and a
// second process searching while an import runs. Nothing may be lost or half written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "core/acquisition/bulk_import.h"
#include "core/acquisition/carrier_set.h"
#include "core/error.h"
#include "core/output/timetable_build.h"
#include "core/queries/flight_store.h"
#include "core/queries/searches.h"
#include "core/queries/timetable.h"
#include "support/read_only_folder.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::AddFlight;
using testing::NewStore;
using testing::ReadOnlyFolder;
using testing::TempDir;

// A flight line of the carrier layout.
std::string Line(int n, const char* dep, const char* dest) {
    // The departure time is n read as minutes, wrapping each day: n = 61 gives 0101. The flight
    // number wraps at 10000, so a set of 60000 repeats numbers. A line with four-letter aerodromes
    // takes 139 characters, which fits the buffer.
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "   010126 UFN    1234500 TST%04d B738/M %s%02d%02d N0448 300 %-36s%s0100 %-35s",
                  n % 10000, dep, (n / 60) % 24, n % 60, "DCT UZ45 DCT", dest, "EQPT/S");
    return buf;
}

// A carrier set of `lines` flights in all, most of them in the GLO file.
void WriteCarrierSet(const std::filesystem::path& folder, int lines, const char* dest) {
    // For lines = 100 the GLO file gets 68 flights and each other file one. The sum is 100 only
    // while the import list has 33 files, so a change to that list must change the 32 as well.
    // lines has to be above 32.
    std::filesystem::create_directories(folder);
    for (const auto& carrier : ImportList()) {
        std::ofstream out(folder / std::string(carrier.name), std::ios::binary);
        // Only the validity source carries the header with the start date. The stream is binary so
        // that the CR LF pairs are written exactly as given.
        if (carrier.name == kValiditySource) out << "CIA: VRG   INICIO DE VALIDADE: 01jan2026\r\n";
        const int count = carrier.name == "GLO-CS.TXT" ? lines - 32 : 1;
        for (int i = 0; i < count; ++i) out << Line(i, "SBRJ", dest) << "\r\n";
    }
}

class FaultStore : public ::testing::Test {
  protected:
    // The connection is local, so it is gone before a test forks: an SQLite connection must not be
    // carried into a child process. The ten flights are the old set that the tests look for after
    // a failed import.
    void SetUp() override {
        store = dir / "cs.sss";
        Store s = NewStore(store);
        for (int i = 0; i < 10; ++i) AddFlight(s, {});
    }
    TempDir dir;
    std::filesystem::path store;
};

TEST_F(FaultStore, ShortLockWaitsAndLongLockFailsWithAClearMessage) {
    WriteCarrierSet(dir / "rpl", 100, "SBSP");
    for (bool longLock : {false, true}) {
        SCOPED_TRACE(longLock ? "long lock" : "short lock");
        const pid_t holder = fork();
        if (holder == 0) {
            Store other = OpenFlightStore(store);
            other.ExecuteScript("BEGIN IMMEDIATE");
            std::this_thread::sleep_for(std::chrono::milliseconds(longLock ? 3000 : 300));
            other.ExecuteScript("COMMIT");
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the lock is taken
        Store s = OpenFlightStore(store);
        const std::int64_t before = CountFlights(s);
        s.SetBusyTimeout(1500);
        if (longLock) {
            try {
                BulkImport(s, dir / "rpl");
                ADD_FAILURE() << "imported through another process's lock";
            } catch (const Error& e) {
                EXPECT_NE(std::string(e.what()).find("locked"), std::string::npos) << e.what();
            }
            EXPECT_EQ(CountFlights(s), before);
        } else {
            EXPECT_NO_THROW(BulkImport(s, dir / "rpl"));
            EXPECT_EQ(CountFlights(s), 100);
        }
        waitpid(holder, nullptr, 0);
    }
}

TEST_F(FaultStore, FullDiskFailsTheImportAndKeepsTheEarlierFlights) {
    WriteCarrierSet(dir / "rpl", 20000, "SBSP");
    Store s = OpenFlightStore(store);
    const std::int64_t pages = s.QueryInt("PRAGMA page_count");
    s.SetMaxPageCount(pages + 50);
    try {
        BulkImport(s, dir / "rpl");
        FAIL() << "the import fitted in 50 pages";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("full"), std::string::npos) << e.what();
    }
    EXPECT_EQ(CountFlights(s), 10);
    EXPECT_EQ(s.QueryText("PRAGMA integrity_check"), "ok");
}

TEST_F(FaultStore, KilledImportLeavesAllOldOrAllNewFlights) {
    constexpr int kNew = 60000;
    WriteCarrierSet(dir / "rpl", kNew, "SBSP");
    for (int delayMs : {5, 40, 120, 300, 800}) {
        SCOPED_TRACE("killed after " + std::to_string(delayMs) + " ms");
        const pid_t importer = fork();
        if (importer == 0) {
            try {
                Store s = OpenFlightStore(store);
                BulkImport(s, dir / "rpl");
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(importer, SIGKILL);
        waitpid(importer, nullptr, 0);
        Store s = OpenFlightStore(store);
        EXPECT_EQ(s.QueryText("PRAGMA integrity_check"), "ok");
        const std::int64_t n = CountFlights(s);
        EXPECT_TRUE(n == 10 || n == kNew) << n << " flights";
        if (n == kNew) {  // the import got through: start from the old set again
            s.Execute("DELETE FROM cs");
            for (int i = 0; i < 10; ++i) AddFlight(s, {});
        }
    }
}

TEST_F(FaultStore, SearchesInAnotherProcessSeeOldOrNewSetNeverAMix) {
    constexpr int kNew = 60000;
    WriteCarrierSet(dir / "rpl", kNew, "SBSP");
    const pid_t importer = fork();
    if (importer == 0) {
        try {
            Store s = OpenFlightStore(store);
            for (int i = 0; i < 3; ++i) BulkImport(s, dir / "rpl");
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    Store reader = OpenFlightStore(store);
    int searches = 0, sawNew = 0;
    int status = 0;
    while (waitpid(importer, &status, WNOHANG) == 0 && searches < 5000) {
        const ResultSet rows =
            RunSearch(reader, {SearchKind::OriginDestination, "SBRJ", "SBSP"}, 0);
        ++searches;
        ASSERT_TRUE(rows.rowCount() == 10 || rows.rowCount() == kNew) << rows.rowCount() << " rows";
        sawNew += rows.rowCount() == kNew;
    }
    if (searches >= 5000) waitpid(importer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the import failed";
    EXPECT_GT(searches, 1);
    EXPECT_EQ(CountFlights(reader), kNew);
}

// Marks a file immutable for the life of the object (as root, permission bits do not stop writes).
class Immutable {
  public:
    explicit Immutable(const std::filesystem::path& file) : file_(file) {
        // The exit status of chattr decides ok(): file systems without the flag, and users without
        // the right to set it, make it fail.
        ok_ = std::system(("chattr +i '" + file_.string() + "' 2>/dev/null").c_str()) == 0;
    }
    // The flag must come off or the file could not be deleted with its folder. It is cleared only
    // if this object set it.
    ~Immutable() {
        if (ok_) std::system(("chattr -i '" + file_.string() + "'").c_str());
    }
    bool ok() const { return ok_; }

  private:
    std::filesystem::path file_;
    bool ok_ = false;
};

TEST_F(FaultStore, ReadOnlyStoreRefusesTheImportWithAClearMessageAndKeepsItsFlights) {
    WriteCarrierSet(dir / "rpl", 100, "SBSP");
    OpenFlightStore(store).ExecuteScript("PRAGMA wal_checkpoint(TRUNCATE)");
    const Immutable frozen(store);
    if (!frozen.ok()) GTEST_SKIP() << "this file system cannot make a file read-only for root";
    Store s = OpenFlightStore(store);
    EXPECT_EQ(CountFlights(s), 10);
    try {
        BulkImport(s, dir / "rpl");
        ADD_FAILURE() << "imported into a read-only store";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("readonly"), std::string::npos) << e.what();
    }
    EXPECT_EQ(CountFlights(s), 10);
}

// A store on read-only media, or in a folder the user cannot write, still serves searches; only
// writes are refused.
TEST(FaultStoreFile, AStoreInAFolderThatCannotBeWrittenIsReadAsItStands) {
    TempDir dir;
    const auto folder = dir / "media";
    std::filesystem::create_directories(folder);
    const auto path = folder / "cs.sss";
    {
        Store s = NewStore(path);
        for (int i = 0; i < 10; ++i) AddFlight(s, {});
    }
    WriteCarrierSet(dir / "rpl", 100, "SBSP");
    const std::string before = testing::ReadFile(path);
    {
        const ReadOnlyFolder frozen(folder);
        if (!frozen.ok())
            GTEST_SKIP() << "neither mode bits, the immutable flag nor a read-only bind mount can "
                            "stop writes to a folder here";
        Store s = OpenFlightStore(path);
        EXPECT_EQ(CountFlights(s), 10);
        EXPECT_EQ(s.QueryInt("SELECT count(*) FROM cs WHERE dest = 'SBSP' AND voo LIKE 'GLO%'"),
                  10);
        try {
            BulkImport(s, dir / "rpl");
            ADD_FAILURE() << "imported into a read-only store";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("readonly"), std::string::npos) << e.what();
        }
        EXPECT_EQ(CountFlights(s), 10);
    }
    EXPECT_EQ(testing::ReadFile(path), before);
    EXPECT_FALSE(std::filesystem::exists(folder / "cs.sss-shm"));
}

TEST(FaultStoreFile, AStoreThatCannotBeReadSaysWhy) {
    TempDir dir;
    const auto path = dir / "cs.sss";
    { Store s = NewStore(path); }
    ::chmod(path.c_str(), 0);
    const std::string expected =
        "Não foi possível ler o arquivo de dados " + path.string() + ": Permission denied";
    // Root reads a file whatever its mode bits: the open is tried as nobody in a child.
    const pid_t child = fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(2);
        try {
            OpenFlightStore(path);
        } catch (const Error& e) {
            _exit(std::string(e.what()) == expected ? 0 : 1);
        }
        _exit(3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ::chmod(path.c_str(), 0644);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot become an unprivileged user here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another text, 3: opened";
}

// A timetable during another process's import or build waits, then says what holds the store,
// not only "database is locked".
TEST_F(FaultStore, AStoreHeldByAnotherWriterSaysSo) {
    const pid_t holder = fork();
    if (holder == 0) {
        Store other = OpenFlightStore(store);
        other.ExecuteScript("BEGIN IMMEDIATE");
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        other.ExecuteScript("COMMIT");
        _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the lock is taken
    Store s = OpenFlightStore(store);
    s.SetBusyTimeout(300);
    WriteCarrierSet(dir / "rpl", 100, "SBSP");
    const auto import = [&] {
        try {
            BulkImport(s, dir / "rpl");
        } catch (const ImportFailed& e) {
            throw Error(e.Labelled());  // before any file: no empty file label in front
        }
    };
    for (const auto& write : std::vector<std::function<void()>>{
             [&] { FillHora(s, "SBSP"); }, [&] { BuildAllTimetables(s, 3); }, import}) {
        try {
            write();
            ADD_FAILURE() << "wrote through another process's lock";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "outra importação ou montagem está em andamento; tente de novo (database is "
                      "locked)");
        }
    }
    waitpid(holder, nullptr, 0);
}

TEST(FaultStoreFile, TruncatedStoreFailsWithTheEnginesTextAndIsLeftAlone) {
    TempDir dir;
    const auto path = dir / "cs.sss";
    {
        Store s = NewStore(path);
        Store::Transaction t(s);
        for (int i = 0; i < 3000; ++i) AddFlight(s, {});
        t.Commit();
        s.ExecuteScript("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    const auto size = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, size / 2);
    std::string message;
    try {
        Store s = OpenFlightStore(path);
        CountFlights(s);
        RunSearch(s, {SearchKind::Route, "", {}}, 0);
    } catch (const Error& e) {
        message = e.what();
    }
    EXPECT_NE(message.find("malformed"), std::string::npos) << message;
    EXPECT_EQ(std::filesystem::file_size(path), size / 2);
}

}  // namespace
}  // namespace rpl
