// The download of the carrier files, against a server of the test's own on 127.0.0.1.
#include <gtest/gtest.h>

#include "core/acquisition/download.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "core/error.h"
#include "support/closed_port.h"
#include "support/http_server.h"
#include "support/raw_server.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::ClosedPort;

using testing::ReadFile;
using testing::WriteFile;

using testing::TempDir;

// Builds one flight line that the download accepts as a carrier file, ending in the name so that a
// test can tell which file was served. The fixed part takes 25 characters and CRLF two, so
// GLO-CS.TXT gives 37 bytes.
std::string Body(std::string_view name) {
    return "   151017 UFN    1234500 " + std::string(name) + "\r\n";
}

// How the server answers for one file name.
struct Answer {
    // kCut announces the full length and closes halfway; kChunked sends the body without
    // announcing a length; kStall holds the whole answer back; kDrip sends the headers and then
    // single bytes without end.
    enum Kind { kBody, kStatus, kCut, kChunked, kRedirect, kStall, kDrip } kind = kBody;
    std::string body;
    int status = 200;
    std::string location;
    std::multimap<std::string, std::string> headers;

    static Answer With(Kind kind, std::string body = {}) {
        Answer a;
        a.kind = kind;
        a.body = std::move(body);
        return a;
    }
    static Answer Status(int status, std::string body) {
        Answer a = With(kStatus, std::move(body));
        a.status = status;
        return a;
    }
    static Answer Redirect(int status, std::string location) {
        Answer a = With(kRedirect);
        a.status = status;
        a.location = std::move(location);
        return a;
    }
};

// Serves the answers a test has set, and a good one-line file for any other name, so a test states
// only what differs. Handlers run on the server's threads while the test thread calls Set,
// Requests and Encodings, so mutex_ guards released_, the answers and both lists. The waiting
// answers sleep on it too.
class LoopbackServer {
  public:
    LoopbackServer() {
        http_.server().Get(R"(/rpl/Companhias/([^/]+))",
                           [this](const httplib::Request& req, httplib::Response& res) {
                               {
                                   // Held for this line only: Handle takes the same mutex, which
                                   // is not recursive, and would deadlock if it were still locked.
                                   std::lock_guard lock(mutex_);
                                   encodings_.push_back(req.get_header_value("Accept-Encoding"));
                               }
                               Handle(req.matches[1].str(), res);
                           });
        http_.Start();
    }
    ~LoopbackServer() {
        {
            // Set under the mutex so that a handler between testing released_ and going to sleep
            // cannot miss the wake-up. Without the flag a stalled handler would stay in its wait
            // for up to 20 s.
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        wake_.notify_all();
        // Stopped here and not left to the member's destructor: http_ is declared first and so
        // destroyed last, after the mutex, the condition variable and the maps that its handlers
        // use.
        http_.Stop();
    }
    std::string Url() const { return http_.Url(); }
    // The Accept-Encoding of every request, in order.
    std::vector<std::string> Encodings() {
        std::lock_guard lock(mutex_);
        return encodings_;
    }
    void Set(const std::string& name, Answer answer) {
        std::lock_guard lock(mutex_);
        answers_[name] = std::move(answer);
    }
    std::vector<std::string> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

  private:
    void Handle(const std::string& name, httplib::Response& res) {
        // The answer is copied under the lock and served without it, so that a slow answer does
        // not block other requests or the test thread, and a later Set does not change an answer
        // under way.
        Answer a;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(name);
            const auto it = answers_.find(name);
            a = it == answers_.end() ? Answer::With(Answer::kBody, Body(name)) : it->second;
        }
        for (const auto& [key, value] : a.headers) res.set_header(key, value);
        switch (a.kind) {
            case Answer::kBody:
                res.set_content(a.body, "text/plain");
                break;
            case Answer::kStatus:
                res.status = a.status;
                res.set_content(a.body, "text/html");
                break;
            case Answer::kCut: {
                // Half, rounded down, against a Content-Length of the whole: a body of 10000 bytes
                // sends 5000, and one of a single byte sends none. The lambda keeps a copy because
                // the provider is called after Handle has returned.
                const std::string half = a.body.substr(0, a.body.size() / 2);
                res.set_content_provider(a.body.size(), "text/plain",
                                         [half](std::size_t, std::size_t, httplib::DataSink& sink) {
                                             sink.write(half.data(), half.size());
                                             return false;  // closes the connection mid-body
                                         });
                break;
            }
            case Answer::kChunked: {
                // With no length announced, the client learns the size only by counting. A body of
                // 5000 bytes goes out as ten pieces of 500, and the call at offset 5000 ends the
                // response.
                const std::string body = a.body;
                res.set_chunked_content_provider(
                    "text/plain", [body](std::size_t offset, httplib::DataSink& sink) {
                        if (offset >= body.size()) {
                            sink.done();
                            return true;
                        }
                        const std::size_t n = std::min<std::size_t>(500, body.size() - offset);
                        sink.write(body.data() + offset, n);
                        return true;
                    });
                break;
            }
            case Answer::kRedirect:
                res.set_redirect(a.location);
                break;
            case Answer::kStall: {
                // The wait lets go of the mutex while it sleeps, so other requests go on. Not even
                // a status line is sent until it is over, which is what separates this from kDrip.
                std::unique_lock lock(mutex_);
                wake_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
                res.set_content(a.body, "text/plain");
                break;
            }
            case Answer::kDrip:
                res.set_chunked_content_provider(
                    "text/plain", [this](std::size_t, httplib::DataSink& sink) {
                        // One byte about every 100 ms, some 10 bytes a second. The wait needs no
                        // predicate: an early wake only brings the byte forward, and released_ is
                        // tested when the next call begins. The mutex is dropped before the write
                        // so that a slow socket does not hold it.
                        std::unique_lock lock(mutex_);
                        if (released_ || !sink.is_writable()) return false;
                        wake_.wait_for(lock, std::chrono::milliseconds(100));
                        lock.unlock();
                        sink.write("x", 1);
                        return true;
                    });
                break;
        }
    }

    testing::HttpServer http_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool released_ = false;
    std::map<std::string, Answer> answers_;
    std::vector<std::string> requests_;
    std::vector<std::string> encodings_;
};

// Gives each test its own server and a folder path inside a temporary directory. The folder is not
// created here: tests that plant old files create it first, and the first test relies on its
// absence.
class Download : public ::testing::Test {
  protected:
    TempDir dir;
    std::filesystem::path rpl = dir / "rpl";
    LoopbackServer server;

    // A transfer below 1 byte a second for 2 s is given up, and one file may take 20 s at most.
    // Tests about a limit change it on their own copy.
    DownloadOptions Options() {
        DownloadOptions o;
        o.server = server.Url();
        o.folder = rpl;
        o.connectTimeoutSeconds = 5;
        o.lowSpeedBytes = 1;
        o.lowSpeedSeconds = 2;
        o.totalTimeoutSeconds = 20;
        return o;
    }

    // Every name in the folder; a temporary file would begin with a dot.
    std::vector<std::string> Names() {
        // Sorted below because directory_iterator gives no particular order. It throws if the
        // folder is missing, so calling Names also requires that the folder exists.
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(rpl))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> CarrierNames() {
        std::vector<std::string> names;
        for (const Carrier* c : DownloadList()) names.emplace_back(c->name);
        return names;
    }

    void ExpectNoTemporaryFiles() {
        for (const std::string& name : Names()) EXPECT_NE(name[0], '.') << name;
    }

    // The reference points into the result passed in, which must outlive it. A name without an
    // outcome throws, which fails the test at once.
    const FileDownload& Outcome(const DownloadResult& r, std::string_view name) {
        for (const auto& f : r.files)
            if (f.name == name) return f;
        throw std::runtime_error("no outcome for " + std::string(name));
    }
};

TEST_F(Download, StoresEveryFileInDownloadOrderAndCreatesTheFolder) {
    std::string big;
    while (big.size() < 300000) big += Body("GLO-CS.TXT");
    server.Set("GLO-CS.TXT", Answer::With(Answer::kBody, big));
    ASSERT_FALSE(std::filesystem::exists(rpl));
    std::vector<std::string> begun;
    std::uint64_t gloBytes = 0;
    // A report with done at 0 marks the start of a file, so exactly 33 of them show that each file
    // announces itself once; index counts from 1. GLO is 8109 lines of 37 bytes, and its largest
    // done must reach all 300033.
    const DownloadResult result = DownloadCarrierFiles(Options(), [&](const FileProgress& p) {
        EXPECT_EQ(p.count, 33);
        if (p.done == 0) begun.push_back(std::to_string(p.index) + " " + std::string(p.name));
        if (p.name == "GLO-CS.TXT") gloBytes = std::max(gloBytes, p.done);
    });
    EXPECT_EQ(result.Stored(), 33);
    EXPECT_EQ(result.Failed(), 0);
    EXPECT_EQ(server.Requests(), CarrierNames());
    ASSERT_EQ(begun.size(), 33u);
    EXPECT_EQ(begun.front(), "1 ACA-CS.TXT");
    EXPECT_EQ(begun[26], "27 RSL-CS.TXT");
    EXPECT_EQ(begun.back(), "33 VRG-CS.TXT");
    EXPECT_EQ(gloBytes, big.size());
    std::vector<std::string> sorted = CarrierNames();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Names(), sorted);
    EXPECT_FALSE(std::filesystem::exists(rpl / "RLS-CS.TXT"));
    EXPECT_EQ(ReadFile(rpl / "VRG-CS.TXT"), Body("VRG-CS.TXT"));
    EXPECT_EQ(ReadFile(rpl / "GLO-CS.TXT"), big);
    EXPECT_EQ(Outcome(result, "GLO-CS.TXT").bytes, big.size());
    EXPECT_EQ(Outcome(result, "GLO-CS.TXT").httpStatus, 200);
}

TEST_F(Download, ReplacesTheFilesThatArePresent) {
    std::filesystem::create_directories(rpl);
    WriteFile(rpl / "TAM-CS.TXT", "old");
    WriteFile(rpl / "notes.txt", "mine");
    EXPECT_EQ(DownloadCarrierFiles(Options()).Stored(), 33);
    EXPECT_EQ(ReadFile(rpl / "TAM-CS.TXT"), Body("TAM-CS.TXT"));
    EXPECT_EQ(ReadFile(rpl / "notes.txt"), "mine");
}

TEST_F(Download, AFailedFileKeepsTheOldOneAndTheSequenceGoesOn) {
    const std::vector<std::string> spoiled = {"GLO-CS.TXT", "TAM-CS.TXT", "VRG-CS.TXT",
                                              "BAW-CS.TXT", "ONE-CS.TXT", "DAL-CS.TXT"};
    std::filesystem::create_directories(rpl);
    for (const auto& name : spoiled) WriteFile(rpl / name, "old " + name);
    server.Set("GLO-CS.TXT", Answer::Status(404, "<h1>Not Found</h1>"));
    server.Set("TAM-CS.TXT", Answer::Status(500, "<h1>Server Error</h1>"));
    server.Set("VRG-CS.TXT", Answer::With(Answer::kCut, std::string(10000, 'v')));
    server.Set("BAW-CS.TXT", Answer::Redirect(302, "ftp://127.0.0.1/BAW-CS.TXT"));
    server.Set("ONE-CS.TXT", Answer::Redirect(302, "file:///etc/passwd"));
    server.Set("DAL-CS.TXT", Answer::Status(204, ""));
    const DownloadResult result = DownloadCarrierFiles(Options());
    ASSERT_EQ(result.files.size(), 33u);
    EXPECT_EQ(result.Failed(), static_cast<int>(spoiled.size()));
    // 33 requests with six failures among them: a failed file is not asked for again.
    EXPECT_EQ(server.Requests().size(), 33u);
    EXPECT_EQ(Outcome(result, "GLO-CS.TXT").error, "HTTP 404");
    EXPECT_EQ(Outcome(result, "GLO-CS.TXT").httpStatus, 404);
    EXPECT_EQ(Outcome(result, "TAM-CS.TXT").error, "HTTP 500");
    for (const char* name : {"VRG-CS.TXT", "BAW-CS.TXT", "ONE-CS.TXT"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Outcome(result, name).stored);
        EXPECT_FALSE(Outcome(result, name).error.empty());
    }
    EXPECT_EQ(Outcome(result, "DAL-CS.TXT").error, "HTTP 204");
    for (const auto& name : spoiled) EXPECT_EQ(ReadFile(rpl / name), "old " + std::string(name));
    EXPECT_EQ(ReadFile(rpl / "AVA-CS.TXT"), Body("AVA-CS.TXT"));
    ExpectNoTemporaryFiles();
}

// A server that answers with something else than a carrier file must not destroy the old one:
// only a 200 whose body holds the validity marker or a flight line replaces it.
TEST_F(Download, OnlyA200WithACarrierFileReplacesTheOldFile) {
    struct Case {
        const char* name;
        Answer answer;
        std::string error;  // empty: stored; "*": some error
    };
    Answer gzip =
        Answer::With(Answer::kBody, Body("LAP-CS.TXT"));  // the test passes, the header not
    gzip.headers.emplace("Content-Encoding", "gzip");
    Answer identity = Answer::With(Answer::kBody, Body("GSA-CS.TXT"));
    identity.headers.emplace("Content-Encoding", "identity");
    const std::string html =
        "<html>\r\n<head><title>Manuten\xc3\xa7\xc3\xa3o</title></head>\r\n<body>\r\n"
        "<center><h1>Voltamos logo</h1></center>\r\n</body>\r\n</html>\r\n";
    // AVA is cut at 37 of its 74 bytes, right after a whole flight line, so what arrives would
    // pass the content check and only the missing bytes give it away. BET has the marker and no
    // flight, FLB the marker with byte CD for its second I, TSD a flight line after a line of
    // other text. The literals are split after \xCD and \xe7 because the next letter is a hex
    // digit and would be read into the escape.
    const std::vector<Case> cases = {
        {"ACA-CS.TXT", Answer::Status(204, ""), "HTTP 204"},
        {"BAW-CS.TXT", Answer::Status(206, Body("BAW-CS.TXT")), "HTTP 206"},
        {"DAL-CS.TXT", Answer::With(Answer::kBody, ""), "resposta vazia"},
        {"SWR-CS.TXT", Answer::With(Answer::kCut, "x"), "*"},  // closed right after the headers
        {"AAL-CS.TXT", Answer::With(Answer::kBody, html), "não é um arquivo de companhia"},
        {"LAP-CS.TXT", gzip, "codificação recusada: gzip"},
        {"UAL-CS.TXT", Answer::With(Answer::kBody, "PLANOS DE VOO\r\n\r\nABC\r\n"),
         "não é um arquivo de companhia"},
        {"AVA-CS.TXT", Answer::With(Answer::kCut, Body("AVA-CS.TXT") + Body("AVA-CS.TXT")), "*"},
        {"BET-CS.TXT", Answer::With(Answer::kBody, "INICIO DE VALIDADE: 25jun.2026\r\n"), ""},
        {"FLB-CS.TXT",
         Answer::With(Answer::kBody,
                      "IN\xCD"
                      "CIO DE VALIDADE: 180101\r\n"),
         ""},
        {"GSA-CS.TXT", identity, ""},
        {"TSD-CS.TXT",
         Answer::With(Answer::kBody,
                      "cabe\xe7"
                      "alho\n" +
                          Body("TSD-CS.TXT")),
         ""},
    };
    std::filesystem::create_directories(rpl);
    for (const Case& c : cases) {
        WriteFile(rpl / c.name, "old");
        server.Set(c.name, c.answer);
    }
    const DownloadResult result = DownloadCarrierFiles(Options());
    ASSERT_EQ(result.files.size(), 33u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileDownload& f = Outcome(result, c.name);
        if (c.error.empty()) {
            EXPECT_TRUE(f.stored) << f.error;
            EXPECT_NE(ReadFile(rpl / c.name), "old");
            continue;
        }
        EXPECT_FALSE(f.stored);
        if (c.error == "*")
            EXPECT_FALSE(f.error.empty());
        else
            EXPECT_EQ(f.error, c.error);
        EXPECT_EQ(ReadFile(rpl / c.name), "old");
    }
    // The 25 stored are the 4 accepted cases and the 21 names that keep the server's default
    // answer.
    EXPECT_EQ(result.Stored(), 33 - 8);
    for (const std::string& e : server.Encodings()) EXPECT_EQ(e, "identity");
    ExpectNoTemporaryFiles();
}

// Calls the check directly, with a file on disk as the received body. The same good file is passed
// with different statuses and encodings, so the result turns on those alone: 203 is refused
// although it is a 2xx, and IDENTITY in capitals is accepted.
TEST(CheckCarrierResponse, NamesWhyAnAnswerIsNotAFile) {
    TempDir dir;
    WriteFile(dir / "flight", Body("X"));
    WriteFile(dir / "empty", "");
    WriteFile(dir / "text", "nada aqui\n");
    EXPECT_EQ(CheckCarrierResponse(200, "", 31, dir / "flight"), "");
    EXPECT_EQ(CheckCarrierResponse(200, "IDENTITY", 31, dir / "flight"), "");
    EXPECT_EQ(CheckCarrierResponse(203, "", 31, dir / "flight"), "HTTP 203");
    EXPECT_EQ(CheckCarrierResponse(200, "br", 31, dir / "flight"), "codificação recusada: br");
    EXPECT_EQ(CheckCarrierResponse(200, "", 0, dir / "empty"), kEmptyResponse);
    EXPECT_EQ(CheckCarrierResponse(200, "", 10, dir / "text"), kNotCarrierFile);
}

TEST_F(Download, FollowsARedirectWithinHttp) {
    // The same server serves the target under the name "moved". Its body must land under the name
    // that was asked for, and no file named after the target may appear.
    server.Set("ACA-CS.TXT", Answer::Redirect(301, server.Url() + "/rpl/Companhias/moved"));
    server.Set("moved", Answer::With(Answer::kBody, Body("moved")));
    const DownloadResult result = DownloadCarrierFiles(Options());
    EXPECT_EQ(result.Stored(), 33);
    EXPECT_EQ(ReadFile(rpl / "ACA-CS.TXT"), Body("moved"));
    EXPECT_FALSE(std::filesystem::exists(rpl / "moved"));
}

TEST_F(Download, AFileLargerThanTheCapIsNotStored) {
    std::filesystem::create_directories(rpl);
    WriteFile(rpl / "GLO-CS.TXT", "old");
    WriteFile(rpl / "TAM-CS.TXT", "old");
    // Neither body is a carrier file, so it is the error text below that shows the cap stopped
    // them. TAM comes in pieces of 500, so its count passes 1000 with the third.
    server.Set("GLO-CS.TXT",
               Answer::With(Answer::kBody, std::string(5000, 'g')));  // with its length
    server.Set("TAM-CS.TXT", Answer::With(Answer::kChunked, std::string(5000, 't')));  // without
    DownloadOptions o = Options();
    o.maxFileBytes = 1000;
    const DownloadResult result = DownloadCarrierFiles(o);
    EXPECT_EQ(result.Stored(), 31);
    for (const char* name : {"GLO-CS.TXT", "TAM-CS.TXT"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(Outcome(result, name).error.find("limite de 1000 bytes"), std::string::npos)
            << Outcome(result, name).error;
        EXPECT_EQ(ReadFile(rpl / name), "old");
    }
    ExpectNoTemporaryFiles();
}

TEST_F(Download, ASlowDripIsGivenUpAndTheSequenceGoesOn) {
    std::filesystem::create_directories(rpl);
    WriteFile(rpl / "SWR-CS.TXT", "old");
    server.Set("SWR-CS.TXT", Answer::With(Answer::kDrip));
    DownloadOptions o = Options();
    // The drip brings about 10 bytes a second, under this limit, so it is given up after about 1
    // s. The 1 byte a second of Options would let it run on to the 20 s limit.
    o.lowSpeedBytes = 100;
    o.lowSpeedSeconds = 1;
    const DownloadResult result = DownloadCarrierFiles(o);
    // The headers had arrived, so this is the failure of one file. A server that sends nothing at
    // all ends the run instead, as a later test shows.
    EXPECT_EQ(result.Stored(), 32);
    EXPECT_FALSE(Outcome(result, "SWR-CS.TXT").stored);
    EXPECT_EQ(ReadFile(rpl / "SWR-CS.TXT"), "old");
    ExpectNoTemporaryFiles();
}

TEST_F(Download, AnUnreachableServerEndsTheSequenceWithTheMessage) {
    DownloadOptions o = Options();
    o.server = "http://127.0.0.1:" + std::to_string(ClosedPort());
    try {
        DownloadCarrierFiles(o);
        // FAIL returns from the test, so the check after the catch runs only when the exception
        // came.
        FAIL() << "no error";
    } catch (const DownloadInterrupted& e) {
        EXPECT_EQ(std::string(e.what()),
                  "ERRO - Você deve estar conectado a internet para esta opção");
        // The exception carries the outcomes so far, the failing file included. The size is
        // asserted first because the next lines index into the list.
        ASSERT_EQ(e.result().files.size(), 1u);
        EXPECT_EQ(e.result().files[0].name, "ACA-CS.TXT");
        EXPECT_FALSE(e.result().files[0].stored);
    }
    // The folder was made before the connection was tried, or Names would throw here.
    EXPECT_TRUE(Names().empty());
}

TEST_F(Download, AServerThatNeverAnswersEndsTheSequence) {
    std::filesystem::create_directories(rpl);
    WriteFile(rpl / "BAW-CS.TXT", "old");
    // BAW comes second in the list, so one file is stored before the stall. The server holds back
    // for up to 20 s, far beyond the client's 1 s without data, so the client gives up first.
    server.Set("BAW-CS.TXT", Answer::With(Answer::kStall, "late"));
    DownloadOptions o = Options();
    o.lowSpeedSeconds = 1;
    try {
        DownloadCarrierFiles(o);
        FAIL() << "no error";
    } catch (const DownloadInterrupted& e) {
        EXPECT_EQ(std::string(e.what()), std::string(kNoConnection));
        ASSERT_EQ(e.result().files.size(), 2u);
        EXPECT_TRUE(e.result().files[0].stored);
        EXPECT_FALSE(e.result().files[1].stored);
    }
    EXPECT_EQ(ReadFile(rpl / "ACA-CS.TXT"), Body("ACA-CS.TXT"));
    EXPECT_EQ(ReadFile(rpl / "BAW-CS.TXT"), "old");
    EXPECT_EQ(Names(), (std::vector<std::string>{"ACA-CS.TXT", "BAW-CS.TXT"}));
}

// A redirect to a port that accepts and never answers is no server, as a closed port is: the
// run ends there instead of waiting out every file.
TEST_F(Download, ARedirectToASilentPortEndsTheSequence) {
    testing::RawServer silent;
    server.Set("ACA-CS.TXT", Answer::Redirect(302, silent.Url() + "/rpl/Companhias/ACA-CS.TXT"));
    DownloadOptions o = Options();
    o.lowSpeedSeconds = 1;
    const auto start = std::chrono::steady_clock::now();
    try {
        DownloadCarrierFiles(o);
        FAIL() << "no error";
    } catch (const DownloadInterrupted& e) {
        EXPECT_EQ(std::string(e.what()), std::string(kNoConnection));
        ASSERT_EQ(e.result().files.size(), 1u);
        EXPECT_FALSE(e.result().files[0].stored);
    }
    // Well short of the 20 s allowed for a file, so passing shows that the 1 s without data ended
    // the run.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// However slowly each file comes, the run as a whole ends within its bound, each file's outcome
// reported as it ends.
TEST_F(Download, TheRunHasABound) {
    std::filesystem::create_directories(rpl);
    for (const Carrier* c : DownloadList()) {
        WriteFile(rpl / c->name, "old");
        server.Set(std::string(c->name), Answer::With(Answer::kDrip));  // 10 bytes a second
    }
    DownloadOptions o = Options();
    o.lowSpeedBytes = 1;  // the drip passes the speed limit
    // Each file is cut off at 1 s, so without a bound on the run the 33 files would take about 33
    // s. With 3 s it ends around the third file; accepting 2 to 4 outcomes leaves room for timing.
    o.totalTimeoutSeconds = 1;
    o.runTimeoutSeconds = 3;
    std::vector<std::string> finished;
    const auto start = std::chrono::steady_clock::now();
    try {
        // The progress callback is left empty. The other one gets the result so far as each file
        // ends, so its last entry is the file that just ended. Comparing the names with the
        // exception's result shows that no outcome is skipped or repeated.
        DownloadCarrierFiles(o, {}, [&](const DownloadResult& sofar) {
            finished.push_back(sofar.files.back().name);
        });
        FAIL() << "no error";
    } catch (const DownloadInterrupted& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Tempo limite do download esgotado (3 s): os arquivos seguintes não foram "
                  "baixados");
        EXPECT_GE(e.result().files.size(), 2u);
        EXPECT_LE(e.result().files.size(), 4u);
        ASSERT_EQ(finished.size(), e.result().files.size());
        for (std::size_t i = 0; i < finished.size(); ++i)
            EXPECT_EQ(finished[i], e.result().files[i].name);
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(4500));
    for (const Carrier* c : DownloadList()) EXPECT_EQ(ReadFile(rpl / c->name), "old");
    ExpectNoTemporaryFiles();
}

// A server whose headers never end: a failure of that file with words that say so.
TEST_F(Download, EndlessHeadersAreRefusedByName) {
    // Reads the request, then sends up to 20000 headers of 1012 bytes with no blank line to end
    // them. After the 17 bytes of the status line, the 65th header brings the total to 65797, over
    // the limit of 65536.
    testing::RawServer endless([](int fd) {
        char request[4096];
        (void)::recv(fd, request, sizeof request, 0);
        const std::string status = "HTTP/1.1 200 OK\r\n";
        (void)::send(fd, status.data(), status.size(), MSG_NOSIGNAL);
        const std::string header = "X-Filler: " + std::string(1000, 'a') + "\r\n";
        // Once the client has hung up, MSG_NOSIGNAL makes send return -1 and the loop end; without
        // it, SIGPIPE would kill the test process.
        for (int i = 0; i < 20000; ++i)
            if (::send(fd, header.data(), header.size(), MSG_NOSIGNAL) < 0) break;
    });
    std::filesystem::create_directories(rpl);
    WriteFile(rpl / "ACA-CS.TXT", "old");
    server.Set("ACA-CS.TXT", Answer::Redirect(302, endless.Url() + "/rpl/Companhias/ACA-CS.TXT"));
    const DownloadResult result = DownloadCarrierFiles(Options());
    EXPECT_EQ(Outcome(result, "ACA-CS.TXT").error,
              "cabeçalhos da resposta com mais de 65536 bytes");
    EXPECT_EQ(ReadFile(rpl / "ACA-CS.TXT"), "old");
    EXPECT_EQ(result.Stored(), 32);
}

TEST_F(Download, RefusesAServerThatIsNotHttp) {
    // The loop variable hides the fixture's server inside the loop. Options still reads the
    // fixture's, and so does the check on the requests after the loop.
    for (const char* server : {"ftp://127.0.0.1", "file:///tmp", "127.0.0.1", ""}) {
        SCOPED_TRACE(server);
        DownloadOptions o = Options();
        o.server = server;
        try {
            DownloadCarrierFiles(o);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("Endereço de servidor inválido"),
                      std::string::npos);
        }
        // The address is checked before the folder is made, so a refused run leaves none behind.
        EXPECT_FALSE(std::filesystem::exists(rpl));
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(Download, AFolderThatCannotBeMadeIsAnError) {
    WriteFile(dir / "plain", "x");
    DownloadOptions o = Options();
    // A path through a regular file cannot be created whatever rights the test runs with, root
    // included.
    o.folder = dir / "plain" / "rpl";
    try {
        DownloadCarrierFiles(o);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Não foi possível criar a pasta"), std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST(CarrierUrl, JoinsTheServerAndThePath) {
    EXPECT_EQ(CarrierUrl("http://www.cgna.gov.br", "GLO-CS.TXT"),
              "http://www.cgna.gov.br/rpl/Companhias/GLO-CS.TXT");
    // A slash at the end of the server is not doubled.
    EXPECT_EQ(CarrierUrl("http://127.0.0.1:8080/", "VRG-CS.TXT"),
              "http://127.0.0.1:8080/rpl/Companhias/VRG-CS.TXT");
}

}  // namespace
}  // namespace rpl
