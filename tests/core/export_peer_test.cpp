// The timetable file is meant for another database: load a saved file into the real sqlite3
// program and into a MariaDB server of the test's own, and compare every value.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/output/timetable_export.h"
#include "core/text/cp1252.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::NewStore;
using testing::TempDir;

// Every column is text, so the peers keep what the file holds: a numeric column would lose the
// space of " 300" and the leading zero of "010117".
constexpr const char* kCreateTable =
    "CREATE TABLE timetable (localidade VARCHAR(10), horario VARCHAR(10), voo VARCHAR(10), "
    "dep VARCHAR(10), dest VARCHAR(10), tipo VARCHAR(10), rota VARCHAR(80), vel VARCHAR(10), "
    "fl VARCHAR(10), eobt VARCHAR(10), eet VARCHAR(10), dias VARCHAR(10), obs VARCHAR(80), "
    "desde VARCHAR(10), ate VARCHAR(10));\n";

// Asks the shell, which returns 0 when it finds the name. The name goes into the command unquoted,
// so it must be a plain word.
bool HaveProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command and yields its standard output.
std::string Capture(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    // The status is left untouched here, so callers set it to -1 beforehand and a command that
    // could not be started does not pass for a success.
    if (p == nullptr) return out;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int rc = pclose(p);
    // This is the raw wait status, not the exit code: 0 still means success, but an exit code of 1
    // reads as 256.
    if (status) *status = rc;
    return out;
}

// Single quotes keep the shell from splitting or expanding the path, which must not hold a single
// quote itself.
std::string Quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// The rows the timetable holds, as tab-separated UTF-8 lines in the table's order, with the
// values as the file must carry them.
std::string Expected() {
    // Differs from the stored values in three ways: times lose their 1899-12-30 date, the route
    // loses the spaces around it, and the remark loses its trailing space. The leading space of "
    // 300" and the trailing ones of "UFN   " stay.
    return "SBSP\t07:05:00\tGLO1001\tSBRJ\tSBSP\tB738/M\tDCT O'HARE UZ45\tN0448\t "
           "300\t06:10:00\t00:55:00\t"
           "1234500\td'água é ''dupla''\t151017\tUFN   \n"
           "SBRJ\t23:59:00\tTAM3\\4\tSBSP\tSBRJ\tA320/M\tUA310\tN0450\t350\t22:40:00\t01:19:00\t"
           "0000007\tção; DROP TABLE timetable; --\t010117\t311217\n";
}

std::filesystem::path SavedFile(const TempDir& dir) {
    Store s = NewStore(dir / "cs.sss");
    // Bound parameters bring the apostrophes into the store as they are, so any doubling or loss
    // seen later comes from the export or the peer.
    s.Execute("INSERT INTO timetable VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
              {std::string("SBSP"), std::string("1899-12-30 07:05:00"), std::string("GLO1001"),
               std::string("SBRJ"), std::string("SBSP"), std::string("B738/M"),
               std::string(" DCT O'HARE UZ45  "), std::string("N0448"), std::string(" 300"),
               std::string("1899-12-30 06:10:00"), std::string("1899-12-30 00:55:00"),
               std::string("1234500"), std::string("d'água é ''dupla'' "), std::string("151017"),
               std::string("UFN   ")});
    // This row would show a quoting mistake: a backslash before a digit, and a remark that would
    // end the statement and drop the table if it got out of its quotes.
    s.Execute("INSERT INTO timetable VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
              {std::string("SBRJ"), std::string("1899-12-30 23:59:00"), std::string("TAM3\\4"),
               std::string("SBSP"), std::string("SBRJ"), std::string("A320/M"),
               std::string("UA310"), std::string("N0450"), std::string("350"),
               std::string("1899-12-30 22:40:00"), std::string("1899-12-30 01:19:00"),
               std::string("0000007"), std::string("ção; DROP TABLE timetable; --"),
               std::string("010117"), std::string("311217")});
    std::string memo;
    for (const auto& line : ExportTimetable(s)) memo += line + "\n";
    const auto file = dir / "timetable.txt";
    SaveTimetableFile(file, memo);
    return file;
}

// ./test installs the peers, and so does CI: there a missing one is a failure. Elsewhere a
// machine without them skips.
bool PeersRequired() { return std::getenv("CI") || std::getenv("RPL_REQUIRE_PEERS"); }

// FAIL and GTEST_SKIP both return from the enclosing function, so this belongs directly in a test
// body, before anything is set up. The do-while makes it a single statement.
#define REQUIRE_PEER(found, name)                                                 \
    do {                                                                          \
        if (!(found)) {                                                           \
            if (PeersRequired()) FAIL() << name << " is needed by ./test and CI"; \
            GTEST_SKIP() << name << " is not installed";                          \
        }                                                                         \
    } while (0)

// The server's full name, found by CMake.
constexpr const char* kMariaDbd = RPL_MARIADBD;

TEST(ExportPeer, SqliteProgramLoadsEveryRowIntact) {
    REQUIRE_PEER(HaveProgram("sqlite3"), "sqlite3");
    TempDir dir;
    const auto file = SavedFile(dir);
    const auto db = dir / "peer.db";
    // The temporary stream is closed at the end of this statement, so the whole script is on disk
    // before the shell reads it.
    std::ofstream(dir / "create.sql") << kCreateTable;
    int status = -1;
    // With -bail sqlite3 stops at the first error and reports it in its exit code, and && runs the
    // load only once the table exists.
    Capture("sqlite3 -bail " + Quote(db) + " < " + Quote(dir / "create.sql") +
                " && sqlite3 -bail " + Quote(db) + " < " + Quote(file),
            &status);
    ASSERT_EQ(status, 0);
    // The file is Windows-1252: sqlite3 stores its bytes as they are, so read them back as such.
    const std::string rows = Capture("sqlite3 -separator '\t' " + Quote(db) +
                                     " 'SELECT * FROM timetable ORDER BY rowid'");
    EXPECT_EQ(Cp1252ToUtf8(rows), Expected());
}

class MariaDb {
  public:
    explicit MariaDb(const std::filesystem::path& dir) : dir_(dir) {
        // The installer has been seen to fail once in a busy test run and pass again at once:
        // it is tried three times, each on a new data folder, before the server counts as absent.
        int status = -1;
        for (int attempt = 0; attempt < 3 && status != 0; ++attempt) {
            std::filesystem::remove_all(dir_ / "data");
            Capture("mariadb-install-db --no-defaults --datadir=" + Quote(dir_ / "data") +
                        " --auth-root-authentication-method=normal --skip-test-db --user=" +
                        User() + " >>" + Quote(dir_ / "install.log") + " 2>&1",
                    &status);
        }
        if (status != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            const std::string datadir = "--datadir=" + (dir_ / "data").string();
            const std::string socket = "--socket=" + Socket();
            const std::string log = "--log-error=" + (dir_ / "server.log").string();
            const std::string user = "--user=" + User();
            execl(kMariaDbd, kMariaDbd, "--no-defaults", datadir.c_str(), socket.c_str(),
                  "--skip-networking", log.c_str(), user.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 300 && !ready_; ++i) {  // at most 30 s
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            int rc = -1;
            Capture(Client() + " -e 'SELECT 1' >/dev/null 2>&1", &rc);
            ready_ = rc == 0;
        }
    }
    ~MariaDb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            for (int i = 0; i < 300; ++i) {
                if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool ready() const { return ready_; }
    // What the installer and the server wrote, for a test that found no server.
    std::string Logs() const {
        std::string logs;
        for (const char* name : {"install.log", "server.log"}) {
            std::ifstream in(dir_ / name);
            logs += std::string("--- ") + name + "\n" +
                    std::string(std::istreambuf_iterator<char>(in), {});
        }
        return logs;
    }
    std::string Client() const {
        return "mariadb --no-defaults -uroot --socket=" + Quote(Socket());
    }

  private:
    static std::string User() {
        const passwd* pw = getpwuid(getuid());
        return pw ? pw->pw_name : "root";
    }
    // The name is short because a Unix socket path has a limit of roughly 100 bytes, which the
    // directory's path shares.
    std::string Socket() const { return (dir_ / "sock").string(); }
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

TEST(ExportPeer, MariaDbLoadsEveryRowIntact) {
    REQUIRE_PEER(*kMariaDbd != '\0' && HaveProgram("mariadb-install-db") && HaveProgram("mariadb"),
                 "mariadb-server");
    TempDir dir;
    const auto file = SavedFile(dir);
    MariaDb server(dir.path());
    ASSERT_TRUE(server.ready()) << "the test's own MariaDB server did not start\n" << server.Logs();
    std::ofstream(dir / "create.sql") << "CREATE DATABASE peer CHARACTER SET utf8mb4;\nUSE peer;\n"
                                      << kCreateTable;
    int status = -1;
    Capture(server.Client() + " < " + Quote(dir / "create.sql"), &status);
    ASSERT_EQ(status, 0);
    // MariaDB's latin1 is Windows-1252, the file's code page. The file quotes the standard way
    // (quotes doubled, backslash a plain character), so the peer reads it without backslash
    // escapes.
    Capture(server.Client() +
                " --default-character-set=latin1 "
                "--init-command=\"SET SESSION sql_mode = CONCAT(@@sql_mode, "
                "',NO_BACKSLASH_ESCAPES')\" peer < " +
                Quote(file),
            &status);
    ASSERT_EQ(status, 0);
    const std::string rows =
        Capture(server.Client() +
                " --default-character-set=utf8mb4 --batch --raw --skip-column-names peer "
                "-e 'SELECT * FROM timetable'");
    EXPECT_EQ(rows, Expected());
}

}  // namespace
}  // namespace rpl
