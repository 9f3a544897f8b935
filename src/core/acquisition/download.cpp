/*
 * Downloads the carrier files over one libcurl handle, one after another, into a folder. The
 * options are checked first, then the list of names and addresses is built, either from the fixed
 * download list or from an address template whose newest edition is looked for day by day. Each
 * file is written to a temporary and takes its own name only after the answer and the content pass
 * the checks. libcurl's callbacks record what went wrong in a sink or in the header counts, and
 * the code after the transfer turns that into a text or an exception. A failed file is noted and
 * the run goes on, while an unreachable server or a spent run time ends it with the results so
 * far.
 */
#include "core/acquisition/download.h"

#include "core/acquisition/carrier_file.h"
#include "core/files/safe_file.h"
#include "core/log.h"
#include "core/text/ascii.h"
#include "core/text/date_text.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace rpl {
namespace {

// libcurl's global setup must come before the first handle. If loading the library throws, the
// flag stays unset, so the next download tries again.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The largest response headers taken: real ones are well under 2 KB, and an endless stream of
// them is a fault to name, not libcurl's "Out of memory".
constexpr std::size_t kMaxHeaderBytes = std::size_t{64} << 10;

// What came of the headers of one transfer, redirects included.
struct Headers {
    std::size_t bytes = 0;
    // Compared with the redirect count in Unreachable to tell a silent hop from one that answered.
    int statusLines = 0;  // responses begun: one per hop that answered
    bool tooBig = false;
    void Reset() { *this = {}; }
};

// libcurl calls this with each header line. Returning less than n makes it abort the transfer, and
// tooBig keeps the real cause, since libcurl would report a mere write failure. The sum runs over
// every hop of a redirect chain because it is reset only between transfers.
std::size_t CountHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& headers = *static_cast<Headers*>(user);
    const std::size_t n = size * count;
    headers.bytes += n;
    if (headers.bytes > kMaxHeaderBytes) {
        headers.tooBig = true;
        return 0;
    }
    // The data has no terminating zero, so the length is tested before five characters are looked
    // at.
    if (n >= 5 && std::string_view(data, 5) == "HTTP/") ++headers.statusLines;
    return n;
}

// The header bookkeeping of a handle, reset for each transfer.
Headers& HeadersOf(CURL* curl) {
    // The private pointer is the one the Easy constructor stored, so this works only on a handle
    // that belongs to an Easy.
    char* headers = nullptr;
    curl_easy_getinfo(curl, CURLINFO_PRIVATE, &headers);
    auto& h = *reinterpret_cast<Headers*>(headers);
    return h;
}

Headers& ResetHeaders(CURL* curl) {
    Headers& h = HeadersOf(curl);
    h.Reset();
    return h;
}

// Owns the handle, its request header list and the header counts. libcurl holds the address of
// received_, so an Easy must stay where it was built; deleting the copies rules out moves as well.
class Easy {
  public:
    Easy()
        : curl_(curl_easy_init()),
          // The bytes on disk must be the file itself: no compression, which libcurl would
          // pass on undone.
          headers_(curl_slist_append(nullptr, "Accept-Encoding: identity")) {
        if (!curl_ || !headers_) throw Error("libcurl: não foi possível iniciar");
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, CountHeader);
        curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &received_);
        curl_easy_setopt(curl_, CURLOPT_PRIVATE, &received_);
    }
    Easy(const Easy&) = delete;
    Easy& operator=(const Easy&) = delete;
    // The handle goes first because it still refers to the header list.
    ~Easy() {
        curl_easy_cleanup(curl_);
        curl_slist_free_all(headers_);
    }
    CURL* get() const { return curl_; }

  private:
    CURL* curl_;
    curl_slist* headers_;
    Headers received_;
};

// Where the body goes while it arrives.
struct Sink {
    int fd = -1;
    // Counts only pieces written in full.
    std::uint64_t bytes = 0;
    std::uint64_t max = 0;
    bool tooBig = false;
    // Zero as long as no write has failed.
    int writeErrno = 0;
    const ProgressCallback* progress = nullptr;
    const CancelFlag* cancel = nullptr;
    FileProgress where;
    std::exception_ptr thrown;  // from the progress callback, passed on after the transfer
};

// The limit is tested before the piece is written: with a limit of 100 and 60 bytes stored, a
// piece of 50 is refused whole, while one of 40 fits exactly. A short return stops the transfer,
// and tooBig or writeErrno says why.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& sink = *static_cast<Sink*>(user);
    const std::size_t n = size * count;
    if (sink.bytes + n > sink.max) {
        sink.tooBig = true;
        return 0;
    }
    std::size_t written = 0;
    while (written < n) {
        // A write may take only part of the piece, so the loop goes on from where it stopped; an
        // interrupted call is simply repeated.
        const ssize_t w = ::write(sink.fd, data + written, n - written);
        if (w < 0) {
            if (errno == EINTR) continue;
            sink.writeErrno = errno;
            return 0;
        }
        written += static_cast<std::size_t>(w);
    }
    sink.bytes += n;
    return n;
}

int Transfer(void* user, curl_off_t, curl_off_t now, curl_off_t, curl_off_t) {
    auto& sink = *static_cast<Sink*>(user);
    // Tested before the byte count, so that a transfer on which nothing arrives can still be
    // cancelled.
    if (sink.cancel && sink.cancel->raised()) {
        sink.thrown = std::make_exception_ptr(Cancelled());
        return 1;
    }
    // libcurl calls this often, even when nothing has moved; the user's callback runs only when
    // the count has changed. The count starts at the 0 that FetchEach has already reported.
    if (!sink.progress || !*sink.progress || static_cast<std::uint64_t>(now) == sink.where.done)
        return 0;
    sink.where.done = static_cast<std::uint64_t>(now);
    // An exception must not pass through libcurl's C code. It is kept here, the transfer is
    // aborted, and Fetch throws it again.
    try {
        (*sink.progress)(sink.where);
    } catch (...) {
        sink.thrown = std::current_exception();
        return 1;
    }
    return 0;
}

// The server answered nothing at all: no host, no connection, or silence until the time-out,
// from the first address or from the one a redirect named.
bool Unreachable(CURL* curl, CURLcode rc) {
    // With no redirect and no status line, 0 <= 0 means silence. After one redirect, one status
    // line means that the second address never answered (1 <= 1), while two mean that it did and
    // merely stalled (2 <= 1 is false).
    long redirects = 0;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_COUNT, &redirects);
    return rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_RESOLVE_PROXY ||
           rc == CURLE_COULDNT_CONNECT ||
           (rc == CURLE_OPERATION_TIMEDOUT && HeadersOf(curl).statusLines <= redirects);
}

// The log's line for one transfer: the answer, the redirects and where they led, the times.
void LogTransfer(CURL* curl, const std::string& url, CURLcode rc) {
    // The times come in seconds and are multiplied by 1000 for the log. Each is measured from the
    // start of the transfer, so they are points on one scale and must not be added up.
    long status = 0, redirects = 0;
    double lookup = 0, connect = 0, firstByte = 0, total = 0;
    curl_off_t bytes = 0;
    char* last = nullptr;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_COUNT, &redirects);
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &last);
    curl_easy_getinfo(curl, CURLINFO_NAMELOOKUP_TIME, &lookup);
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME, &connect);
    curl_easy_getinfo(curl, CURLINFO_STARTTRANSFER_TIME, &firstByte);
    curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME, &total);
    curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &bytes);
    std::string line = fmt::format("http: GET {}: {}", url, status);
    if (redirects > 0)
        line += fmt::format(", {} redirecionamento(s) até {}", redirects, last ? last : "?");
    line += fmt::format(", {} bytes, {:.1f} ms (nome {:.1f}, conexão {:.1f}, primeiro byte {:.1f})",
                        static_cast<std::int64_t>(bytes), total * 1e3, lookup * 1e3, connect * 1e3,
                        firstByte * 1e3);
    if (rc != CURLE_OK) line += fmt::format(", {}", curl_easy_strerror(rc));
    log::Write(log::Topic::kHttp, line);
}

// The text of a failed transfer.
std::string TransferError(CURL* curl, CURLcode rc, const char* errors) {
    // Asked first, because libcurl knows only that the callback refused data. Its error buffer is
    // more detailed than the general text of the code, but may be empty.
    if (HeadersOf(curl).tooBig)
        return fmt::format("cabeçalhos da resposta com mais de {} bytes", kMaxHeaderBytes);
    return errors[0] ? std::string(errors) : std::string(curl_easy_strerror(rc));
}

// The file goes into the result; the two flags only tell FetchEach whether the run must end.
struct Attempt {
    FileDownload file;
    bool unreachable = false;
    bool timedOut = false;
};

void Configure(CURL* curl, const DownloadOptions& options, char* errors) {
    // Keeps libcurl from using signals for its time-outs, which would not suit a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Transfer);
    // Progress is off by default in libcurl, and Transfer, with its cancel test, would not be
    // called.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Both the first address and those a redirect names are held to these schemes.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    // A transfer slower than this for the given number of seconds ends as a time-out.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytes);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.lowSpeedSeconds);
    // Only a starting value: RunClock::Bound sets the bound again before each transfer, and
    // libcurl uses the one set last.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.totalTimeoutSeconds);
    // Lets libcurl refuse a file whose announced length is too large before the body arrives.
    // WriteBody holds the same limit when no length is announced.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(options.maxFileBytes));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "rpl_zavok");
}

// The Content-Encoding of the last answer (after redirects), empty when none.
std::string ContentEncoding(CURL* curl) {
    // The -1 asks for the last request of a redirect chain. The header belongs to the handle, so
    // its value is copied out before the next transfer.
    curl_header* header = nullptr;
    if (curl_easy_header(curl, "Content-Encoding", 0, CURLH_HEADER, -1, &header) != CURLHE_OK ||
        !header || !header->value)
        return {};
    return header->value;
}

Attempt Fetch(CURL* curl, const DownloadOptions& options, const std::string& url,
              std::string_view name, char* errors, const ProgressCallback& progress,
              const FileProgress& where) {
    // A target that is no regular file fails alone and the run goes on. Another failure to create
    // the temporary concerns the folder and is thrown, which FetchEach turns into the end of the
    // run.
    Attempt attempt;
    attempt.file.name = std::string(name);
    std::optional<SafeFile> file;
    try {
        file.emplace(options.folder / name);
    } catch (const WriteFailed& e) {
        if (e.reason() == kNotARegularFile) {
            attempt.file.error = e.reason();
            return attempt;
        }
        throw Error(fmt::format("Não foi possível gravar na pasta {}: {}", options.folder.string(),
                                e.reason()));
    }
    Sink sink;
    sink.fd = file->fd();
    sink.max = options.maxFileBytes;
    sink.progress = &progress;
    sink.cancel = options.cancel;
    sink.where = where;

    // libcurl may leave the buffer untouched on a failure, so the text of an earlier file must not
    // linger. The header counts are cleared for the same reason.
    errors[0] = '\0';
    ResetHeaders(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
    const CURLcode rc = curl_easy_perform(curl);
    if (log::On()) LogTransfer(curl, url, rc);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    attempt.file.httpStatus = status;
    attempt.file.bytes = sink.bytes;

    // The causes found by our own callbacks come before libcurl's code, which would describe them
    // only as a write error. Error stays empty as long as nothing has failed, and the later steps
    // run only then.
    std::string& error = attempt.file.error;
    if (sink.tooBig || rc == CURLE_FILESIZE_EXCEEDED)
        error = fmt::format("arquivo maior que o limite de {} bytes", options.maxFileBytes);
    else if (sink.writeErrno)
        error = fmt::format("erro ao gravar: {}", std::strerror(sink.writeErrno));
    else if (rc != CURLE_OK)
        error = TransferError(curl, rc, errors);
    attempt.unreachable = error.empty() ? false : Unreachable(curl, rc);
    attempt.timedOut = rc == CURLE_OPERATION_TIMEDOUT;

    // Only a whole carrier file reaches the disk under its own name.
    if (error.empty())
        error = CheckCarrierResponse(status, ContentEncoding(curl), sink.bytes, file->temporary());
    // The commit comes last because it gives the file its final name; if it fails, the file counts
    // as not stored.
    if (error.empty()) {
        try {
            file->Commit();
        } catch (const WriteFailed& e) {
            error = fmt::format("erro ao gravar: {}", e.reason());
        }
    }
    attempt.file.stored = error.empty();
    // A stored exception has aborted the transfer, so error is already set and nothing was
    // committed.
    if (sink.thrown) std::rethrow_exception(sink.thrown);
    return attempt;
}

// What the probe of an edition keeps of the body: enough to find the mark across two pieces.
struct ProbeSink {
    // Holds at most one character less than the mark between two calls.
    std::string tail;
    std::uint64_t bytes = 0;
    std::uint64_t max = 0;
    bool found = false;
};

// Stops the transfer as soon as the mark is seen, so success too ends with a libcurl write error,
// and the caller must look at found before the code. The bytes are counted before the limit test,
// so a count above max tells the caller that the limit was the cause.
std::size_t ProbeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& sink = *static_cast<ProbeSink*>(user);
    const std::size_t n = size * count;
    sink.bytes += n;
    if (sink.bytes > sink.max) return 0;
    sink.tail.append(data, n);
    if (sink.tail.find(kEditionMark) != std::string::npos) {
        sink.found = true;
        return 0;  // nothing more is needed of this file
    }
    // A mark split over two pieces leaves at most all but its last character in the first. For a
    // mark of 10 characters, the last 9 are kept and joined to the next piece.
    if (sink.tail.size() >= kEditionMark.size())
        sink.tail.erase(0, sink.tail.size() - (kEditionMark.size() - 1));
    return n;
}

struct Probe {
    std::string why;           // empty when the edition is there
    bool unreachable = false;  // the server answered nothing at all
    bool timedOut = false;
};

// Whether the edition behind url is there: a 2xx answer whose body holds the mark.
Probe ProbeEdition(CURL* curl, const DownloadOptions& options, const std::string& url,
                   char* errors) {
    // Borrows the handle set up for the files, so the write function and the progress setting are
    // exchanged for the probe and put back after it.
    Probe probe;
    std::string& why = probe.why;
    ProbeSink sink;
    sink.max = options.maxFileBytes;
    errors[0] = '\0';
    ResetHeaders(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, ProbeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // Transfer reads a Sink through this pointer, so progress is switched off along with it.
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
    const CURLcode rc = curl_easy_perform(curl);
    if (log::On()) LogTransfer(curl, url, rc);
    // Fetch sets its own data pointers but not the functions; without this, ProbeBody would be
    // handed a Sink.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    probe.unreachable = rc != CURLE_OK && !sink.found && Unreachable(curl, rc);
    probe.timedOut = rc == CURLE_OPERATION_TIMEDOUT && !sink.found;
    // The order matters. A time-out may follow a 200 status, so it comes first; the status comes
    // before the mark, so an error page that holds the mark is no edition. A body over the limit
    // is not a transfer failure and falls through to the last case.
    if (probe.timedOut)
        why = fmt::format("sem resposta em {} s", options.probeTimeoutSeconds);
    else if (status < 200 || status > 299)
        why = status != 0 ? fmt::format("HTTP {}", status) : TransferError(curl, rc, errors);
    else if (sink.found)
        why.clear();
    else if (rc != CURLE_OK && sink.bytes <= sink.max)
        why = TransferError(curl, rc, errors);
    else
        why = sink.bytes == 0 ? std::string(kEmptyResponse) : std::string(kNotCarrierFile);
    return probe;
}

// Builds a listed file name and lets the file name rule judge it, so both accept the same
// designators. "A" is too short, and a slash or a dot is refused, which keeps the name inside the
// folder.
void CheckCarrier(std::string_view icao) {
    if (!CarrierOfFileName(std::string(icao) + "-CS.TXT"))
        throw Error(fmt::format(
            "Companhia inválida: '{}' (designadores de 2 a 4 letras ou algarismos)", icao));
}

void RequireHttp(std::string_view address, std::string_view what) {
    if (!StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://"))
        throw Error(fmt::format("{} inválido: '{}' (use http:// ou https://)", what, address));
}

std::string DateText(std::chrono::sys_days day) {
    const std::chrono::year_month_day date(day);
    return fmt::format("{:04d}-{:02d}-{:02d}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

}  // namespace

std::string CheckEditionDate(std::string_view text) {
    // Tests the form and returns the text unchanged, since it goes into the address as given.
    if (!ReadDate<"YYYY-MM-DD">(text))
        throw Error(fmt::format("Data de edição inválida: '{}' (use AAAA-MM-DD)", text));
    return std::string(text);
}

namespace {

// Every network wait of a run, each file and each look for an edition, is bounded by its own
// bound or by what is left of the run's, whichever is less.
class RunClock {
  public:
    // The run's time starts when the object is built. The steady clock is used so that a change of
    // the system time neither shortens nor stretches the run.
    explicit RunClock(const DownloadOptions& options)
        : deadline_(std::chrono::steady_clock::now() +
                    std::chrono::seconds(options.runTimeoutSeconds)),
          outOfTime_(fmt::format("Tempo limite do download esgotado ({} s): os arquivos "
                                 "seguintes não foram baixados",
                                 options.runTimeoutSeconds)) {}

    // Sets the transfer's bound; true when it is the run's rest (the run ends if it is spent).
    // Throws DownloadInterrupted when nothing is left of the run.
    bool Bound(CURL* curl, long ownSeconds, DownloadResult& result) const {
        using std::chrono::milliseconds;
        const auto left =
            std::chrono::duration_cast<milliseconds>(deadline_ - std::chrono::steady_clock::now());
        // Must come before the bound is set, because libcurl takes a time-out of 0 as no limit at
        // all. Less than one millisecond rounds down to 0 and ends the run too.
        if (left <= milliseconds(0)) OutOfTime(result);
        // With 60 s of its own and 45 s left in the run, a transfer gets 45000 ms and the answer
        // is true; with 90 s left it gets 60000 ms and the answer is false.
        const bool lastChance = left < std::chrono::seconds(ownSeconds);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(lastChance ? left.count() : ownSeconds * 1000));
        return lastChance;
    }
    [[noreturn]] void OutOfTime(DownloadResult& result) const {
        // Moves the result into the exception, so the caller's own is not to be used afterwards.
        throw DownloadInterrupted(outOfTime_, std::move(result));
    }

  private:
    std::chrono::steady_clock::time_point deadline_;
    std::string outOfTime_;
};

// The sequence of one job: each file's progress, its fetch, and the end at an unreachable
// server or an unwritable folder.
void FetchEach(CURL* curl, const DownloadOptions& options, char* errors,
               const std::vector<std::pair<std::string, std::string>>& files,
               const ProgressCallback& progress, const FileFinished& finished,
               DownloadResult& result, const RunClock& clock) {
    int index = 0;
    const int count = static_cast<int>(files.size());
    for (const auto& [name, url] : files) {
        ++index;
        // Set anew for each file, since the rest of the run shrinks.
        const bool lastChance = clock.Bound(curl, options.totalTimeoutSeconds, result);
        const FileProgress where{index, count, name, 0};
        if (progress) progress(where);
        Attempt attempt;
        try {
            attempt = Fetch(curl, options, url, name, errors, progress, where);
        } catch (const DownloadInterrupted&) {
            throw;
        } catch (const Cancelled&) {
            throw;
        } catch (const Error& e) {
            // Any other failure of this kind ends the run but carries the files finished so far.
            // Interruptions and cancellations pass through unchanged above.
            throw DownloadInterrupted(e.what(), std::move(result));
        }
        // Added before the tests below, so that an interruption also lists the file that caused
        // it.
        result.files.push_back(std::move(attempt.file));
        if (finished) finished(result);
        // A silent server can set both flags. The spent run time is tested first, so that it is
        // not reported as a missing connection. Other failures, such as an HTTP 404, let the loop
        // go on.
        if (attempt.timedOut && lastChance) clock.OutOfTime(result);
        if (attempt.unreachable)
            throw DownloadInterrupted(std::string(kNoConnection), std::move(result));
    }
}

}  // namespace

std::string InterruptedText(std::string_view message, const DownloadOptions& options) {
    if (message != kNoConnection) return std::string(message);
    // The scheme and host alone: a template's path holds the placeholders.
    std::string_view address = options.modelo.empty() ? options.server : options.modelo;
    // The search for the path must skip the two slashes of the scheme: for "https" the "://" is
    // found at 5, so it starts at 8. Without a scheme it starts at 0.
    const std::size_t scheme = address.find("://");
    const std::size_t path = address.find('/', scheme == std::string_view::npos ? 0 : scheme + 3);
    if (path != std::string_view::npos) address = address.substr(0, path);
    return std::string(message) + "\nServidor tentado: " + std::string(address);
}

// " glo, ,TAM" gives GLO and TAM: blanks are trimmed, empty items skipped and letters raised.
// Repeated designators stay, and the first invalid one throws.
std::vector<std::string> ParseCarrierList(std::string_view list) {
    std::vector<std::string> carriers;
    while (!list.empty()) {
        const auto comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        item = Trim(item, kSpaceAndTab);
        if (item.empty()) continue;
        CheckCarrier(item);
        carriers.push_back(UpperCase(item));
    }
    return carriers;
}

// Goes through the template once from left to right. Inserted text is not searched again, and a
// field may occur more than once.
std::string EditionUrl(std::string_view modelo, std::string_view date, std::string_view icao) {
    std::string url;
    while (!modelo.empty()) {
        const auto brace = modelo.find('{');
        url.append(modelo.substr(0, brace));
        if (brace == std::string_view::npos) break;
        modelo.remove_prefix(brace);
        if (modelo.starts_with(kDateField)) {
            url.append(date);
            modelo.remove_prefix(kDateField.size());
        } else if (modelo.starts_with(kIcaoField)) {
            url.append(icao);
            modelo.remove_prefix(kIcaoField.size());
        } else {
            // Copies a brace that opens no known field and steps over it alone, so a field that
            // begins right after it is still found.
            url.push_back('{');
            modelo.remove_prefix(1);
        }
    }
    return url;
}

std::string CheckCarrierResponse(long status, std::string_view contentEncoding, std::uint64_t bytes,
                                 const std::filesystem::path& body) {
    // The cheap tests come first, and the file is read only when they pass. An empty text means
    // acceptance. Here the status must be exactly 200, whereas the probe of an edition takes any
    // 2xx.
    if (status != 200) return fmt::format("HTTP {}", status);
    if (!contentEncoding.empty() && !StartsWithNoCase(contentEncoding, "identity"))
        return fmt::format("codificação recusada: {}", contentEncoding);
    if (bytes == 0) return std::string(kEmptyResponse);
    try {
        // Reading the body may itself fail, for instance on a line that is too long; that becomes
        // the text of this file's error and does not end the run.
        if (!IsCarrierFile(body)) return std::string(kNotCarrierFile);
    } catch (const Error& e) {
        return fmt::format("{}: {}", kNotCarrierFile, e.what());
    }
    return {};
}

int DownloadResult::Stored() const {
    return static_cast<int>(
        std::count_if(files.begin(), files.end(), [](const FileDownload& f) { return f.stored; }));
}

// Counts only files that were tried; after an interruption, those still to come are in neither
// number.
int DownloadResult::Failed() const { return static_cast<int>(files.size()) - Stored(); }

std::string CarrierUrl(std::string_view server, std::string_view name) {
    while (!server.empty() && server.back() == '/') server.remove_suffix(1);
    // The server path begins with a slash, so the trailing ones of the server were removed to
    // avoid doubling it.
    std::string url(server);
    url.append(kServerPath).append(name);
    return url;
}

// Turns the checks of a download into a text for settings, empty when they pass. Both values empty
// is valid and means no template; carriers without a template are refused.
std::string CheckPublication(std::string_view modelo, std::string_view companhias) {
    if (modelo.empty() && companhias.empty()) return {};
    try {
        if (modelo.empty()) throw Error("Companhias pedem um modelo de endereço (chave Modelo)");
        DownloadOptions options;
        options.modelo = std::string(modelo);
        options.carriers = ParseCarrierList(companhias);
        CheckDownloadOptions(options);
        return {};
    } catch (const Error& e) {
        return e.what();
    }
}

// The template decides which fields count: when it is given, the server address is not looked at,
// and at least one carrier is required, which the search for an edition relies on.
void CheckDownloadOptions(const DownloadOptions& options) {
    if (!options.modelo.empty()) {
        RequireHttp(options.modelo, "Modelo de endereço");
        // Without this field every carrier would be fetched from the same address.
        if (options.modelo.find(kIcaoField) == std::string::npos)
            throw Error(fmt::format("Modelo de endereço sem {}: '{}'", kIcaoField, options.modelo));
        if (options.carriers.empty()) throw Error("Nenhuma companhia a baixar (chave Companhias)");
        // The designator becomes part of a file name: nothing but letters and digits.
        for (const std::string& icao : options.carriers) CheckCarrier(icao);
    } else {
        RequireHttp(options.server, "Endereço de servidor");
    }
    if (!options.edition.empty()) CheckEditionDate(options.edition);
}

DownloadResult DownloadCarrierFiles(const DownloadOptions& options,
                                    const ProgressCallback& progress,
                                    const FileFinished& finished) {
    // Built first, so that the checks and the creation of the folder count towards the run's time.
    const RunClock clock(options);
    const bool editions = !options.modelo.empty();
    CheckDownloadOptions(options);
    const std::string edition =
        options.edition.empty() ? std::string() : CheckEditionDate(options.edition);
    std::error_code ec;
    if (!std::filesystem::is_directory(options.folder, ec)) {
        std::filesystem::create_directories(options.folder, ec);
        if (ec)
            throw Error(fmt::format("Não foi possível criar a pasta {}: {}",
                                    options.folder.string(), ec.message()));
    }

    GlobalInit();
    Easy easy;
    char errors[CURL_ERROR_SIZE];
    Configure(easy.get(), options, errors);

    DownloadResult result;
    std::vector<std::pair<std::string, std::string>> files;  // name, address
    if (!editions) {
        for (const Carrier* carrier : DownloadList())
            files.emplace_back(std::string(carrier->name),
                               CarrierUrl(options.server, carrier->name));
    } else {
        result.edition = edition;
        if (result.edition.empty()) {
            // Without a given day, the current day is taken in UTC.
            const std::chrono::sys_days today = options.today.value_or(
                std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
            std::string tried;
            // Goes back one day at a time and stops at the first edition found, so the newest one
            // wins. Only the first carrier's file is probed, and the reason for each failed day is
            // collected for the error text.
            for (int back = 0; back < kEditionDays && result.edition.empty(); ++back) {
                const std::string date = DateText(today - std::chrono::days(back));
                const bool lastChance =
                    clock.Bound(easy.get(), options.probeTimeoutSeconds, result);
                const Probe probe =
                    ProbeEdition(easy.get(), options,
                                 EditionUrl(options.modelo, date, options.carriers[0]), errors);
                // The same order as in FetchEach: the spent run time comes before the missing
                // connection.
                if (probe.timedOut && lastChance) clock.OutOfTime(result);
                if (probe.unreachable)
                    throw DownloadInterrupted(std::string(kNoConnection), std::move(result));
                if (probe.why.empty())
                    result.edition = date;
                else
                    tried += fmt::format("{}{} ({})", tried.empty() ? "" : ", ", date, probe.why);
            }
            if (result.edition.empty())
                throw Error(fmt::format("Nenhuma edição encontrada nos últimos {} dias: {}",
                                        kEditionDays, tried));
        }
        // The edition goes into the address only. The local name carries no date, so a later
        // edition replaces the file of an earlier one.
        for (const std::string& icao : options.carriers)
            files.emplace_back(PublishedName(icao),
                               EditionUrl(options.modelo, result.edition, icao));
    }
    FetchEach(easy.get(), options, errors, files, progress, finished, result, clock);
    return result;
}

}  // namespace rpl
