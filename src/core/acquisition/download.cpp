#include "core/acquisition/download.h"

#include "core/acquisition/carrier_file.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <mutex>
#include <random>

namespace rpl {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
           });
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

class Easy {
  public:
    Easy()
        : curl_(curl_easy_init()),
          // The bytes on disk must be the file itself: no compression, which libcurl would
          // pass on undone.
          headers_(curl_slist_append(nullptr, "Accept-Encoding: identity")) {
        if (!curl_ || !headers_) throw Error("libcurl: não foi possível iniciar");
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
    }
    Easy(const Easy&) = delete;
    Easy& operator=(const Easy&) = delete;
    ~Easy() {
        curl_easy_cleanup(curl_);
        curl_slist_free_all(headers_);
    }
    CURL* get() const { return curl_; }

  private:
    CURL* curl_;
    curl_slist* headers_;
};

// Where the body goes while it arrives.
struct Sink {
    int fd = -1;
    std::uint64_t bytes = 0;
    std::uint64_t max = 0;
    bool tooBig = false;
    int writeErrno = 0;
    const ProgressCallback* progress = nullptr;
    FileProgress where;
    std::exception_ptr thrown;  // from the progress callback, passed on after the transfer
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& sink = *static_cast<Sink*>(user);
    const std::size_t n = size * count;
    if (sink.bytes + n > sink.max) {
        sink.tooBig = true;
        return 0;
    }
    std::size_t written = 0;
    while (written < n) {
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
    if (!sink.progress || !*sink.progress || static_cast<std::uint64_t>(now) == sink.where.done)
        return 0;
    sink.where.done = static_cast<std::uint64_t>(now);
    try {
        (*sink.progress)(sink.where);
    } catch (...) {
        sink.thrown = std::current_exception();
        return 1;
    }
    return 0;
}

// A temporary file beside the target, hidden, that no carrier name matches.
int OpenTemporary(const std::filesystem::path& folder, std::string_view name,
                  std::filesystem::path& temp) {
    std::random_device rd;
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = folder / fmt::format(".{}.{:08x}.part", name, rd());
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The server answered nothing at all: no host, no connection, or silence until the time-out.
bool Unreachable(CURLcode rc, long status, long headerBytes) {
    return rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_RESOLVE_PROXY ||
           rc == CURLE_COULDNT_CONNECT ||
           (rc == CURLE_OPERATION_TIMEDOUT && status == 0 && headerBytes == 0);
}

struct Attempt {
    FileDownload file;
    bool unreachable = false;
};

void Configure(CURL* curl, const DownloadOptions& options, char* errors) {
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytes);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.lowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.totalTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(options.maxFileBytes));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "rpl_zavok");
}

// The Content-Encoding of the last answer (after redirects), empty when none.
std::string ContentEncoding(CURL* curl) {
    curl_header* header = nullptr;
    if (curl_easy_header(curl, "Content-Encoding", 0, CURLH_HEADER, -1, &header) != CURLHE_OK ||
        !header || !header->value)
        return {};
    return header->value;
}

Attempt Fetch(CURL* curl, const DownloadOptions& options, std::string_view name, char* errors,
              const ProgressCallback& progress, const FileProgress& where) {
    Attempt attempt;
    attempt.file.name = std::string(name);
    std::filesystem::path temp;
    Sink sink;
    sink.fd = OpenTemporary(options.folder, name, temp);
    if (sink.fd < 0)
        throw Error(fmt::format("Não foi possível gravar na pasta {}: {}", options.folder.string(),
                                std::strerror(errno)));
    sink.max = options.maxFileBytes;
    sink.progress = &progress;
    sink.where = where;

    const std::string url = CarrierUrl(options.server, name);
    errors[0] = '\0';
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    long headerBytes = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(curl, CURLINFO_HEADER_SIZE, &headerBytes);
    attempt.file.httpStatus = status;
    attempt.file.bytes = sink.bytes;

    std::string& error = attempt.file.error;
    if (sink.tooBig || rc == CURLE_FILESIZE_EXCEEDED)
        error = fmt::format("arquivo maior que o limite de {} bytes", options.maxFileBytes);
    else if (sink.writeErrno)
        error = fmt::format("erro ao gravar: {}", std::strerror(sink.writeErrno));
    else if (rc != CURLE_OK)
        error = errors[0] ? std::string(errors) : std::string(curl_easy_strerror(rc));
    attempt.unreachable = error.empty() ? false : Unreachable(rc, status, headerBytes);

    // Only a whole carrier file reaches the disk under its own name.
    if (error.empty() && ::fsync(sink.fd) != 0)
        error = fmt::format("erro ao gravar: {}", std::strerror(errno));
    if (::close(sink.fd) != 0 && error.empty())
        error = fmt::format("erro ao gravar: {}", std::strerror(errno));
    if (error.empty())
        error = CheckCarrierResponse(status, ContentEncoding(curl), sink.bytes, temp);
    if (error.empty()) {
        std::error_code ec;
        std::filesystem::rename(temp, options.folder / name, ec);
        if (ec) error = fmt::format("não foi possível substituir o arquivo: {}", ec.message());
    }
    if (!error.empty()) {
        std::error_code ec;
        std::filesystem::remove(temp, ec);
    }
    attempt.file.stored = error.empty();
    if (sink.thrown) std::rethrow_exception(sink.thrown);
    return attempt;
}

}  // namespace

std::string CheckCarrierResponse(long status, std::string_view contentEncoding, std::uint64_t bytes,
                                 const std::filesystem::path& body) {
    if (status != 200) return fmt::format("HTTP {}", status);
    if (!contentEncoding.empty() && !StartsWithNoCase(contentEncoding, "identity"))
        return fmt::format("codificação recusada: {}", contentEncoding);
    if (bytes == 0) return std::string(kEmptyResponse);
    try {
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

int DownloadResult::Failed() const { return static_cast<int>(files.size()) - Stored(); }

std::string CarrierUrl(std::string_view server, std::string_view name) {
    while (!server.empty() && server.back() == '/') server.remove_suffix(1);
    std::string url(server);
    url.append(kServerPath).append(name);
    return url;
}

DownloadResult DownloadCarrierFiles(const DownloadOptions& options,
                                    const ProgressCallback& progress) {
    if (!StartsWithNoCase(options.server, "http://") &&
        !StartsWithNoCase(options.server, "https://"))
        throw Error(fmt::format("Endereço de servidor inválido: '{}' (use http:// ou https://)",
                                options.server));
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
    int index = 0;
    for (const Carrier* carrier : DownloadList()) {
        ++index;
        const FileProgress where{index, kCarrierCount, carrier->name, 0};
        if (progress) progress(where);
        Attempt attempt;
        try {
            attempt = Fetch(easy.get(), options, carrier->name, errors, progress, where);
        } catch (const DownloadInterrupted&) {
            throw;
        } catch (const Error& e) {
            throw DownloadInterrupted(e.what(), std::move(result));
        }
        result.files.push_back(std::move(attempt.file));
        if (attempt.unreachable)
            throw DownloadInterrupted(std::string(kNoConnection), std::move(result));
    }
    return result;
}

}  // namespace rpl
