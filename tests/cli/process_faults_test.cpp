// The tool run as a real process against faults only a process meets: a standard output that
// cannot be written (a full disk, /dev/full), signals, a display platform that cannot start.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "support/child_process.h"
#include "support/cli_run.h"
#include "support/http_server.h"
#include "support/test_store.h"

namespace rpl::cli {
namespace {

using rpl::testing::AddFlight;
using rpl::testing::Child;
using rpl::testing::ChildOptions;
using rpl::testing::CliBinary;
using rpl::testing::Flight;
using rpl::testing::NewStore;
using rpl::testing::ReadFile;
using rpl::testing::TempDir;
using rpl::testing::WriteFile;

// The temporary files of the program's safe writes in a folder.
std::vector<std::string> Temporaries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind(".rpl-", 0) == 0)
            names.push_back(e.path().filename().string());
    return names;
}

// Waits until a temporary file with some bytes in it shows up in the folder.
bool AppearsWithin(const std::filesystem::path& folder, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        for (const std::string& name : Temporaries(folder)) {
            std::error_code ec;
            if (std::filesystem::file_size(folder / name, ec) > 0 && !ec) return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

class ProcessFaults : public ::testing::Test {
  protected:
    TempDir dir;
    std::filesystem::path base = dir / "cs.sss";

    // A store of `flights` flights from SBRJ to SBSP, and its timetable built.
    void Fill(int flights) {
        {
            Store store = NewStore(base);
            Store::Transaction t(store);
            for (int i = 0; i < flights; ++i) {
                AddFlight(store, {.voo = "GLO" + std::to_string(1000 + i)});
            }
            t.Commit();
        }
        ASSERT_EQ(rpl::testing::RunCli(dir.path(), {"--base", base.string(), "montar"}).status,
                  kDone);
    }

    rpl::testing::ChildOutcome Cli(std::vector<std::string> args, ChildOptions options = {}) {
        args.insert(args.begin(), {CliBinary(), "--base", base.string(), "--fuso", "3"});
        Child child(args, options);
        return child.Wait();
    }
};

TEST_F(ProcessFaults, AResultThatCannotBeWrittenIsAFailure) {
    Fill(400);
    const std::vector<std::vector<std::string>> commands = {
        {"voo", "GLO"}, {"od", "SBRJ", "SBSP"}, {"tipo", "B738"},
        {"rota"},       {"timetable", "SBSP"},  {"estatisticas"},
        {"info"},       {"exportar"},           {"exportar", "--formato", "phpvms"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.front());
        ChildOptions full;
        full.stdoutPath = "/dev/full";
        const auto o = Cli(command, full);
        EXPECT_EQ(o.status, kFailed) << o.err;
        EXPECT_NE(o.err.find("Erro ao gravar a saída: No space left on device"), std::string::npos)
            << o.err;
        EXPECT_EQ(o.err.find("exportados"), std::string::npos) << o.err;
    }
}

TEST_F(ProcessFaults, AnExportCutByAFullDiskIsAFailure) {
    Fill(1000);  // about 170 KB of statements, 150 KB of schedule
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"exportar"},
          std::vector<std::string>{"exportar", "--formato", "phpvms"}}) {
        SCOPED_TRACE(command.back());
        ChildOptions small;
        small.stdoutPath = dir / "cut.txt";
        small.fileSizeLimit = 65536;  // room for the store's shared-memory file, not the export
        const auto o = Cli(command, small);
        EXPECT_EQ(o.status, kFailed) << o.err;
        EXPECT_EQ(o.err, "Erro ao gravar a saída: File too large\n");
        // The same export to a file without a limit is whole and says so.
        ChildOptions free;
        free.stdoutPath = dir / "whole.txt";
        const auto whole = Cli(command, free);
        EXPECT_EQ(whole.status, kDone) << whole.err;
        EXPECT_EQ(whole.err, "exportados 1000\n");
        EXPECT_GT(std::filesystem::file_size(dir / "whole.txt"), 65536u);
    }
}

// A display platform that cannot start (xcb, wayland without a display) used to abort the
// process; the PDF needs none.
TEST_F(ProcessFaults, ThePdfNeedsNoDisplay) {
    Fill(5);
    for (const char* platform : {"xcb", "wayland", "nothing-such"}) {
        SCOPED_TRACE(platform);
        const auto pdf = dir / (std::string(platform) + ".pdf");
        ChildOptions options;
        options.env = {std::string("QT_QPA_PLATFORM=") + platform, "DISPLAY", "WAYLAND_DISPLAY"};
        const auto o = Cli({"timetable", "SBSP", "--pdf", pdf.string()}, options);
        EXPECT_EQ(o.status, kDone) << o.err;
        EXPECT_EQ(o.signal, 0);
        EXPECT_EQ(ReadFile(pdf).rfind("%PDF-", 0), 0u);
    }
}

// Qt is loaded only for the printed report and libcurl only for a download: the tool itself
// needs neither, so the start of every other command pays nothing for their libraries. The
// loader lists what it would load.
TEST_F(ProcessFaults, TheToolStartsWithoutQtOrLibcurl) {
    ChildOptions trace;
    trace.env = {"LD_TRACE_LOADED_OBJECTS=1"};
    trace.stdoutPath = dir / "loaded.txt";
    Child child({CliBinary(), "--help"}, trace);
    const auto o = child.Wait();
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string loaded = ReadFile(dir / "loaded.txt");
    EXPECT_NE(loaded.find("libsqlite3"), std::string::npos) << loaded;
    EXPECT_EQ(loaded.find("libQt"), std::string::npos) << loaded;
    EXPECT_EQ(loaded.find("libcurl"), std::string::npos) << loaded;
}

// SIGTERM or SIGINT in the middle of an export: the old file stays and no temporary file.
TEST_F(ProcessFaults, AnInterruptedExportLeavesTheOldFileAndNoTemporary) {
    Fill(30000);
    const auto target = dir / "timetable.txt";
    int interrupted = 0;
    for (int attempt = 0; attempt < 20 && interrupted < 2; ++attempt) {
        const int sig = interrupted == 0 ? SIGTERM : SIGINT;
        WriteFile(target, "old");
        Child child({CliBinary(), "--base", base.string(), "exportar", "--saida", target.string()});
        const bool seen = AppearsWithin(dir.path(), std::chrono::seconds(10));
        if (seen) child.Signal(sig);
        const auto o = child.Wait();
        EXPECT_TRUE(Temporaries(dir.path()).empty());
        if (o.signal == sig) {
            ++interrupted;
            EXPECT_EQ(ReadFile(target), "old");
        } else {
            EXPECT_EQ(o.status, kDone) << o.err;  // finished before the signal: whole
        }
    }
    EXPECT_EQ(interrupted, 2) << "the export always ended before the signal";
}

// A server that sends part of a carrier file and then holds the connection open.
class StallingServer {
  public:
    StallingServer() {
        http_.server().Get(R"(/rpl/Companhias/([^/]+))", [this](const httplib::Request&,
                                                                httplib::Response& res) {
            res.set_content_provider(
                100000, "text/plain",
                [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    if (offset == 0) {
                        const std::string part(4000, '1');
                        sink.write(part.data(), part.size());
                        return true;
                    }
                    std::unique_lock lock(mutex_);
                    wake_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
                    return false;
                });
        });
        http_.Start();
    }
    ~StallingServer() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        wake_.notify_all();
        http_.Stop();
    }
    std::string Url() const { return http_.Url(); }

  private:
    rpl::testing::HttpServer http_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool released_ = false;
};

TEST_F(ProcessFaults, AnInterruptedDownloadLeavesTheOldFileAndNoTemporary) {
    StallingServer server;
    const auto rpl = dir / "rpl";
    std::filesystem::create_directories(rpl);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        WriteFile(rpl / "ACA-CS.TXT", "old");
        Child child({CliBinary(), "baixar", "--servidor", server.Url(), "--pasta", rpl.string()});
        ASSERT_TRUE(AppearsWithin(rpl, std::chrono::seconds(10)));
        child.Signal(sig);
        const auto o = child.Wait();
        EXPECT_EQ(o.signal, sig) << o.err;
        EXPECT_TRUE(Temporaries(rpl).empty());
        EXPECT_EQ(ReadFile(rpl / "ACA-CS.TXT"), "old");
    }
}

}  // namespace
}  // namespace rpl::cli
