// The download of the carrier files: the 33 files in download order, each fetched from
// server + "/rpl/Companhias/" + name and stored as folder/name. A file is written under a
// temporary name and renamed over the old one only when it arrived whole and passed
// CheckCarrierResponse, so a failed fetch never destroys the file already there.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/acquisition/bulk_import.h"
#include "core/acquisition/carrier_set.h"
#include "core/error.h"
#include "core/progress.h"

namespace rpl {

// The message when the server cannot be reached; the sequence ends there.
inline constexpr std::string_view kNoConnection =
    "ERRO - Você deve estar conectado a internet para esta opção";

// Why an answer did not replace a carrier file.
inline constexpr std::string_view kEmptyResponse = "resposta vazia";
inline constexpr std::string_view kNotCarrierFile = "não é um arquivo de companhia";

// The one check an answer that arrived whole passes before its body (saved at body, bytes
// long) may replace a carrier file: HTTP 200 (a 204, a 206 or a 3xx left unfollowed is not a
// file), no Content-Encoding but identity, a body that is not empty and is a carrier file
// (IsCarrierFile). Yields why not ("HTTP 206", kEmptyResponse, kNotCarrierFile, ...); empty
// when the body may replace the file.
std::string CheckCarrierResponse(long status, std::string_view contentEncoding, std::uint64_t bytes,
                                 const std::filesystem::path& body);

// The weekly editions: the address of one carrier's file in one edition, with "{data}" for the
// edition's first day (YYYY-MM-DD) and "{icao}" for the carrier's designator.
inline constexpr std::string_view kDateField = "{data}";
inline constexpr std::string_view kIcaoField = "{icao}";
// How many days back from today the edition is looked for, today included.
inline constexpr int kEditionDays = 7;
// What the first carrier's file of an edition holds when the edition is there.
inline constexpr std::string_view kEditionMark = "Planos de Voo Repetitivos";

struct DownloadOptions {
    std::string server = std::string(kDefaultServer);  // http:// or https://, no path needed
    std::filesystem::path folder = RplFolder();
    // With a template (see kDateField), the carriers of `carriers` are fetched from one edition
    // and stored as folder/Cia_<ICAO>_CS.txt, in place of the 33 files from the server.
    std::string modelo;
    std::vector<std::string> carriers;
    std::string edition;  // YYYY-MM-DD; empty: the latest within kEditionDays of today
    std::optional<std::chrono::sys_days> today;  // empty: today in UTC
    long connectTimeoutSeconds = 20;
    // A transfer slower than this many bytes per second for that many seconds is given up.
    long lowSpeedBytes = 1024;
    long lowSpeedSeconds = 30;
    long totalTimeoutSeconds = 600;  // one file, from start to end
    // One look for an edition: the mark is at the start of the file, so a probe needs only the
    // first bytes; a server that holds it longer is taken as having no edition that day.
    long probeTimeoutSeconds = 30;
    // The whole run, the looks for an edition included: when it is spent, the file or look
    // under way is given up and the sequence ends.
    long runTimeoutSeconds = 1800;
    std::uint64_t maxFileBytes = std::uint64_t{64} << 20;
    // Once raised, the transfer under way stops and the sequence ends with Cancelled; the file
    // being fetched is not replaced. Looked at also while nothing arrives.
    const CancelFlag* cancel = nullptr;
};

struct FileDownload {
    std::string name;
    bool stored = false;  // the new file replaced the old one
    long httpStatus = 0;  // 0 when no answer came
    std::uint64_t bytes = 0;
    std::string error;  // why it was not stored
};

struct DownloadResult {
    std::vector<FileDownload> files;  // in download order, as far as the sequence went
    std::string edition;              // the edition fetched, with a template
    int Stored() const;
    int Failed() const;
};

// The sequence ended early: the server cannot be reached (kNoConnection), the run's time is
// spent, or the folder cannot be written. result() holds the files tried before.
class DownloadInterrupted : public Error {
  public:
    DownloadInterrupted(const std::string& message, DownloadResult result)
        : Error(message), result_(std::move(result)) {}
    const DownloadResult& result() const { return result_; }

  private:
    DownloadResult result_;
};

// What the window says of a download that stopped: its message, and where the connection was
// tried when it could not be made ("ERRO - Você deve estar conectado … \nServidor tentado:
// https://host"), since a machine that is online then knows the fault is not its own.
std::string InterruptedText(std::string_view message, const DownloadOptions& options);

// The URL of one carrier file on the server.
std::string CarrierUrl(std::string_view server, std::string_view name);

// The carriers of a "Companhias" list: separated by commas, blanks around them dropped, in
// capitals. Throws rpl::Error for a designator that is not two to four letters or digits.
std::vector<std::string> ParseCarrierList(std::string_view list);

// The checks the download makes before it fetches anything: the addresses are http:// or
// https://, a template names {icao} and has carriers to fetch, the edition is a date. Throws
// rpl::Error with the reason.
void CheckDownloadOptions(const DownloadOptions& options);

// The checks of a publication setting as the CLI makes them for --modelo and --companhias: both
// empty (the fixed set) or a template CheckDownloadOptions takes with carriers ParseCarrierList
// takes. The reason when it is refused, empty when it is taken.
std::string CheckPublication(std::string_view modelo, std::string_view companhias);

// An edition's date as given: YYYY-MM-DD, a day of the calendar; throws rpl::Error otherwise.
std::string CheckEditionDate(std::string_view text);

// The address of a carrier's file in an edition.
std::string EditionUrl(std::string_view modelo, std::string_view date, std::string_view icao);

// Fetches every carrier file; a file that fails is reported and the sequence goes on.
// Throws rpl::Error for a server address or template that is not http or https, a template
// without "{icao}", no carrier, an edition date that is no date, or no edition found within
// kEditionDays (naming the dates tried); DownloadInterrupted as above. Progress: file i of n,
// then bytes received.
// Called as each file's outcome is known, with the result so far: its row is files.back().
using FileFinished = std::function<void(const DownloadResult& sofar)>;

DownloadResult DownloadCarrierFiles(const DownloadOptions& options,
                                    const ProgressCallback& progress = {},
                                    const FileFinished& finished = {});

}  // namespace rpl
