#include "core/acquisition/carrier_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/error.h"
#include "core/files/safe_file.h"
#include "core/log.h"
#include "core/store/columns.h"
#include "core/store/route_terms.h"
#include "core/store/store.h"
#include "core/text/ascii.h"
#include "core/text/cp1252.h"

namespace rpl {
namespace {

// 256 KiB. A line that crosses the end of a block is put together in spill_, so this size is no
// limit on line length.
constexpr std::size_t kBufferSize = std::size_t{1} << 18;
// The end-of-file mark of DOS text files. Next honours it only as the first character of a line;
// elsewhere it is an ordinary character.
constexpr char kCtrlZ = 26;
// A file with fewer lines than this never calls the tick.
constexpr std::uint64_t kTickLines = 4096;

// The longest validity text kept: real ones are 8 to 10 characters; this stops a garbled
// header from filling the status bar.
constexpr std::size_t kValidityMax = 32;

// Drops every CR, not just the one before the LF: "AB\rCD\r" is appended as "ABCD".
void AppendWithoutCr(std::string& out, std::string_view part) {
    for (;;) {
        const auto cr = part.find('\r');
        out.append(part.substr(0, cr));
        if (cr == std::string_view::npos) return;
        part.remove_prefix(cr + 1);
    }
}

// Expects the errno of the failed open, passed by value because the folder check below may change
// errno.
[[noreturn]] void ThrowOpenError(const std::filesystem::path& path, int error) {
    std::error_code ec;
    switch (error) {
        case ENOENT: {
            // ENOENT covers both a missing file and a missing folder. A missing folder is reported
            // as a bad name; a path without a folder part is looked up in the current one, so
            // there only the file can be missing.
            const auto folder = path.parent_path();
            if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
                throw Error(std::string(kInvalidFilename));
            throw Error(std::string(kFileNotFound));
        }
        case ENOTDIR:
        case ENAMETOOLONG:
        case EINVAL:
            throw Error(std::string(kInvalidFilename));
        case EACCES:
        case EPERM:
        case EISDIR:
            throw Error(std::string(kFileAccessDenied));
        default:
            throw Error(std::strerror(error));
    }
}

// Cuts characters from..from+width-1 (counted from 1); what lies past the end is not there.
std::string_view Cut(std::string_view line, std::size_t from, std::size_t width) {
    // substr throws when it starts past the end, so short lines are answered here. A field that is
    // only partly there comes back shorter: in a line of 52 characters, columns 50 to 54 give
    // three.
    if (from - 1 >= line.size()) return {};
    return line.substr(from - 1, width);
}

// ASCII bytes are the same in UTF-8, so the usual field is copied into the string's existing
// memory without a conversion.
void AssignText(std::string& out, std::string_view bytes) {
    if (IsAscii(bytes))
        out.assign(bytes);
    else
        out = Cp1252ToUtf8(bytes);
}

// One number of a time: blanks around it allowed, at least one digit, nothing else.
bool TimeNumber(std::string_view chars, int& value) {
    const auto number = ReadDigits(Trim(chars, kSpace));
    if (number) value = *number;
    return number.has_value();
}

// Writes the stored time "YYYY-MM-DD HH:MM:00" of the stored day into out; false when the
// characters are no time.
bool TimeInto(std::string_view hours, std::string_view minutes, std::string& out) {
    int h = 0;
    int m = 0;
    if (!TimeNumber(hours, h) || !TimeNumber(minutes, m) || h > 23 || m > 59) return false;
    char text[] = "YYYY-MM-DD 00:00:00";
    kStoredDay.copy(text, kStoredDay.size());
    text[11] = static_cast<char>('0' + h / 10);
    text[12] = static_cast<char>('0' + h % 10);
    text[14] = static_cast<char>('0' + m / 10);
    text[15] = static_cast<char>('0' + m % 10);
    out.assign(text, sizeof text - 1);
    return true;
}

// Quotes the characters as they stand in the file, converted so that the message is UTF-8 even
// when they are not ASCII.
std::string TimeFailure(std::string_view hours, std::string_view minutes) {
    std::string formed;
    formed.append(hours).append(":").append(minutes);
    return fmt::format("'{}' is not a valid time", Cp1252ToUtf8(formed));
}

// Ties a member of RplFlight to its columns; from counts from 1, as Cut expects.
struct Field {
    std::string RplFlight::*member;
    std::size_t from;
    std::size_t width;
};

// The two times, in columns 45 to 48 and 100 to 103, are left out because they need converting and
// can fail; ParseInto handles them first. These fields are copied with their padding.
constexpr std::array<Field, 11> kTextFields = {{
    {&RplFlight::desde, 4, 6},
    {&RplFlight::ate, 11, 6},
    {&RplFlight::dias, 18, 7},
    {&RplFlight::voo, 26, 7},
    {&RplFlight::tipo, 34, 6},
    {&RplFlight::dep, 41, 4},
    {&RplFlight::vel, 50, 5},
    {&RplFlight::fl, 56, 3},
    {&RplFlight::rota, 60, 36},
    {&RplFlight::dest, 96, 4},
    {&RplFlight::obs, 105, 35},
}};

// The two bad results tell FailureOf which pair of columns to quote.
enum class Parsed { kNoFlight, kFlight, kBadEobt, kBadEet };

// Where the flight number ends; a short number that is not padded pulls what follows it one
// column to the left.
constexpr std::size_t kAfterFlightNumber = 32;

bool IsAerodrome(std::string_view code) {
    return code.size() == 4 && std::all_of(code.begin(), code.end(), IsLetter);
}

// Aerodromes of four letters and valid times when the fields after the flight number stand
// `shift` columns to the left of their places.
bool ReadsWell(std::string_view line, std::size_t shift, std::string& scratch) {
    // With shift 1 the first aerodrome is looked for in columns 40 to 43 instead of 41 to 44.
    // scratch only receives the converted times, and its content means nothing afterwards.
    return IsAerodrome(Cut(line, 41 - shift, 4)) && IsAerodrome(Cut(line, 96 - shift, 4)) &&
           TimeInto(Cut(line, 45 - shift, 2), Cut(line, 47 - shift, 2), scratch) &&
           TimeInto(Cut(line, 100 - shift, 2), Cut(line, 102 - shift, 2), scratch);
}

// The line with the column a short flight number lacks put back, when only that reading is a
// sound flight line; otherwise the line as it is.
std::string_view Unshifted(std::string_view line, std::string& fixed) {
    // The reading in place is tried first, so a line that is sound as it stands is never altered.
    // The result may be a view of fixed, which must therefore outlive it.
    if (line.size() < kAfterFlightNumber || ReadsWell(line, 0, fixed) || !ReadsWell(line, 1, fixed))
        return line;
    // Columns 1 to 31 stay, the blank becomes column 32 (the last of voo), and the old column 32
    // moves to 33, so an aerodrome at 40 to 43 lands on 41 to 44.
    fixed.assign(line.substr(0, kAfterFlightNumber - 1));
    fixed.push_back(' ');
    fixed.append(line.substr(kAfterFlightNumber - 1));
    return fixed;
}

// Adds a piece to a whole text: trimmed, after one blank when the text has something.
void Join(std::string& whole, std::string_view piece) {
    piece = Trim(piece, kSpaceAndTab);
    if (piece.empty()) return;
    if (!whole.empty()) whole.push_back(' ');
    if (IsAscii(piece))
        whole.append(piece);
    else
        whole.append(Cp1252ToUtf8(piece));
}

// The parse without exceptions, so that a guarded file full of bad lines stays cheap.
Parsed ParseInto(std::string_view line, RplFlight& f, std::string& fixed) {
    // A line that is no flight leaves f untouched. After a bad time f may mix this line with the
    // one before it, so callers must not use it then.
    if (!IsFlightLine(line)) return Parsed::kNoFlight;
    line = Unshifted(line, fixed);
    // When both times are bad, this one is reported, as it is checked first.
    if (!TimeInto(Cut(line, 45, 2), Cut(line, 47, 2), f.eobt)) return Parsed::kBadEobt;
    if (!TimeInto(Cut(line, 100, 2), Cut(line, 102, 2), f.eet)) return Parsed::kBadEet;
    for (const Field& field : kTextFields)
        AssignText(f.*field.member, Cut(line, field.from, field.width));
    // f is reused from line to line, and Join only adds, so the whole texts have to be emptied
    // before they start again.
    f.rota_completa.clear();
    Join(f.rota_completa, Cut(line, 60, 36));
    f.obs_completa.clear();
    Join(f.obs_completa, Cut(line, 105, 35));
    return Parsed::kFlight;
}

// Builds the text ParseInto leaves out, from the same line and the same columns. It takes the line
// as read, not a view of the caller's fixed text.
std::string FailureOf(std::string_view line, Parsed parsed) {
    std::string fixed;
    line = Unshifted(line, fixed);
    return parsed == Parsed::kBadEobt ? TimeFailure(Cut(line, 45, 2), Cut(line, 47, 2))
                                      : TimeFailure(Cut(line, 100, 2), Cut(line, 102, 2));
}

// All of one file or nothing; nests inside the caller's transaction when there is one.
class Savepoint {
  public:
    explicit Savepoint(Store& store) : store_(store) {
        store_.ExecuteScript("SAVEPOINT carrier_file");
    }
    // A copy would roll back or release the same savepoint a second time.
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    // ROLLBACK TO undoes the changes but keeps the savepoint on SQLite's stack, so RELEASE has to
    // follow. Nothing may escape, since this can run while another exception is on its way.
    ~Savepoint() {
        if (!open_) return;
        try {
            store_.ExecuteScript("ROLLBACK TO carrier_file; RELEASE carrier_file");
        } catch (...) {
            // The engine may have rolled back already (a full disk, an I/O error).
        }
    }
    void Release() {
        store_.ExecuteScript("RELEASE carrier_file");
        // Cleared only after RELEASE has succeeded; if that throws, the destructor still rolls
        // back.
        open_ = false;
    }

  private:
    Store& store_;
    bool open_ = true;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

LineReader::LineReader(const std::filesystem::path& path, std::size_t keep) : keep_(keep) {
    if (path.empty()) throw Error(std::string(kInvalidFilename));
    // Non-blocking, so that a FIFO in a carrier file's place cannot hold the import (and its
    // write lock) for ever; only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) ThrowOpenError(path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = S_ISDIR(info.st_mode);
        ::close(fd);
        throw Error(std::string(folder ? kFileAccessDenied : kNotARegularFile));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file_ = ::fdopen(fd, "rb");
    if (!file_) {
        ::close(fd);
        throw Error(std::string(kDiskReadError));
    }
    std::setvbuf(file_, nullptr, _IONBF, 0);  // our own buffer is the only one
    buffer_ = std::make_unique<char[]>(kBufferSize);
    if (log::On())
        log::Write(log::Topic::kFile, fmt::format("arquivo: {} ({} bytes)", path.string(),
                                                  static_cast<std::int64_t>(info.st_size)));
}

// lines_ is raised before a line is measured, so the number shown is that of the long line,
// counted from 1.
void LineReader::TooLong() const {
    throw Error(fmt::format("linha {} com mais de {} caracteres", lines_, kMaxLineLength));
}

LineReader::~LineReader() {
    if (file_) std::fclose(file_);
}

bool LineReader::Fill() {
    pos_ = 0;
    end_ = std::fread(buffer_.get(), 1, kBufferSize, file_);
    // A read of nothing is either the end or an error; without this check a failing disk would
    // pass for a short file and a partial import would be kept.
    if (end_ == 0 && std::ferror(file_)) throw Error(std::string(kDiskReadError));
    return end_ != 0;
}

// The line handed out is a view of buffer_ or spill_ and holds only until the next call.
bool LineReader::Next(std::string_view& line) {
    if (done_) return false;
    // Asked only at the start of a line, so a file that ends with LF gives no extra empty line.
    if (pos_ == end_ && !Fill()) {
        done_ = true;
        return false;
    }
    if (buffer_[pos_] == kCtrlZ) {
        done_ = true;
        return false;
    }
    bool spilled = false;
    spill_.clear();
    ++lines_;
    std::size_t length = 0;  // of the line so far, whatever is kept of it
    bool spilledCr = false;  // the part before ends with a CR
    for (;;) {
        const char* start = buffer_.get() + pos_;
        const auto* lf = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
        if (lf) {
            std::string_view part(start, static_cast<std::size_t>(lf - start));
            // The CR of a CRLF does not count towards the limit, even when a block ends between
            // the two. "abc\r" and then "\n" gives length 4, an empty part and crlf 1, so 3.
            const bool crlf = part.empty() ? spilledCr : part.back() == '\r';
            if (length + part.size() - crlf > kMaxLineLength) TooLong();
            pos_ += part.size() + 1;
            // The usual case: the line lies whole in the buffer and has no CR inside, so it is
            // returned without a copy. Any other line is gathered in spill_.
            if (!spilled) {
                if (!part.empty() && part.back() == '\r') part.remove_suffix(1);
                if (part.find('\r') == std::string_view::npos) {
                    line = part.substr(0, keep_);
                    return true;
                }
            }
            AppendWithoutCr(spill_, part);
            // Cut after each part, so spill_ never holds more than keep_ characters plus one
            // block.
            if (spill_.size() > keep_) spill_.resize(keep_);
            line = spill_;
            return true;
        }
        length += end_ - pos_;
        spilledCr = buffer_[end_ - 1] == '\r';
        if (length > kMaxLineLength + 1) TooLong();  // + 1: a CR whose LF comes next
        AppendWithoutCr(spill_, std::string_view(start, end_ - pos_));
        if (spill_.size() > keep_) spill_.resize(keep_);
        spilled = true;
        // The block is used up. Its part must be in spill_ by now, because Fill overwrites the
        // buffer.
        pos_ = end_;
        if (!Fill()) {
            // No LF follows, so the one character allowed above for a CR is taken back. A last
            // line without LF is still handed out.
            if (length > kMaxLineLength) TooLong();
            done_ = true;
            line = spill_;
            return true;
        }
    }
}

bool IsFlightLine(std::string_view line) {
    if (line.size() < 4) return false;
    const char c = line[3];
    if (c == '0' || c == '1' || c == '2') return true;
    if (line.size() < 9) return false;
    return std::all_of(line.begin() + 3, line.begin() + 9, IsDigit);
}

std::string ConvertTime(std::string_view hours, std::string_view minutes) {
    std::string out;
    if (!TimeInto(hours, minutes, out)) throw Error(TimeFailure(hours, minutes));
    return out;
}

// Throws on a bad time, and flight may then be partly overwritten: when the second time is the bad
// one, eobt is already the new value.
bool ParseFlightLine(std::string_view line, RplFlight& flight) {
    std::string fixed;
    const Parsed parsed = ParseInto(line, flight, fixed);
    if (parsed == Parsed::kBadEobt || parsed == Parsed::kBadEet)
        throw Error(FailureOf(line, parsed));
    return parsed == Parsed::kFlight;
}

std::optional<RplFlight> ParseFlightLine(std::string_view line) {
    RplFlight flight;
    if (!ParseFlightLine(line, flight)) return std::nullopt;
    return flight;
}

bool IsContinuationLine(std::string_view line) {
    constexpr std::size_t kBlankColumns = 59;
    // A line of 60 or more blanks also passes, since npos is greater than 59; Join then adds
    // nothing from it.
    return line.size() > kBlankColumns && line.find_first_not_of(' ') >= kBlankColumns;
}

// Only the whole texts grow; rota and obs keep the columns of the first line.
void AppendContinuation(std::string_view line, RplFlight& flight) {
    Join(flight.rota_completa, Cut(line, 60, 36));
    Join(flight.obs_completa, Cut(line, 105, 35));
}

CarrierFileImport ImportCarrierFile(Store& store, const std::filesystem::path& path, GuardMode mode,
                                    const LineTick& tick, RouteTermsBuilder* words) {
    // Lines whole (within the reader's bound), for the header; the flights read the layout only.
    LineReader reader(path);
    Savepoint savepoint(store);
    AddMissingFlightColumns(store);
    FlightInsert insert(store);
    CarrierFileImport result;
    RplFlight f;
    std::string fixed;
    // A flight is stored once the lines that may continue it have been read.
    bool pending = false;
    const auto store_pending = [&] {
        if (!pending) return;
        pending = false;
        const int stored = insert.Run(f);
        result.rows += stored;
        if (words && stored == 1)
            words->Add(sqlite3_last_insert_rowid(store.Handle()), f.rota, f.rota_completa);
    };
    // The validity from this very reading, not from the file's name opened again later.
    ValidityScan validity;
    std::string_view whole;
    std::uint64_t lines = 0;
    while (reader.Next(whole)) {
        validity.Add(whole);
        const std::string_view line = whole.substr(0, kFlightLineLength);
        ++lines;
        if (tick && lines % kTickLines == 0) tick(lines);
        if (IsContinuationLine(line)) {
            if (pending) AppendContinuation(line, f);
            continue;
        }
        store_pending();
        const Parsed parsed = ParseInto(line, f, fixed);
        if (parsed == Parsed::kNoFlight) continue;
        if (parsed != Parsed::kFlight) {
            if (mode == GuardMode::kUnguarded) throw Error(FailureOf(line, parsed));
            result.droppedLines.push_back({lines, FailureOf(line, parsed)});
            if (result.dropped++ == 0) result.firstDropped = result.droppedLines.back().reason;
            continue;
        }
        pending = true;
    }
    store_pending();
    savepoint.Release();
    result.validity = validity.Result();
    return result;
}

namespace {

// The literals are split because C is a hex digit: written in one piece, \xCD would swallow it.
// The order matters, as FindValidityStart takes index 2 for UTF-8.
constexpr std::array<std::string_view, 3> kMarkers = {
    "INICIO DE VALIDADE:",
    "IN\xCD"
    "CIO DE VALIDADE:",  // Windows-1252
    "IN\xC3\x8D"
    "CIO DE VALIDADE:",  // UTF-8
};

}  // namespace

bool ValidityScan::Add(std::string_view line) {
    if (done_) return true;
    if (found_ == std::string::npos) {
        constexpr std::size_t kLongest = 20;
        window_.append(line);
        for (std::size_t i = 0; i < kMarkers.size(); ++i) {
            const auto at = window_.find(kMarkers[i]);
            if (at < found_) {
                found_ = at;
                marker_ = i;
            }
        }
        if (found_ == std::string::npos) {
            if (window_.size() >= kLongest) window_.erase(0, window_.size() - (kLongest - 1));
            return false;
        }
        // The marker always ends within the last line added, so what follows it is that line's.
        window_.erase(0, found_ + kMarkers[marker_].size());
    } else {
        window_.assign(line);
    }
    std::string_view rest = window_;
    if (!passedOver_ && !rest.empty()) {
        rest.remove_prefix(1);
        passedOver_ = true;
    }
    if (!passedOver_ || rest.empty()) return false;  // the value begins on a later line
    std::size_t n = 0;
    while (n < rest.size() && n < kValidityMax && !IsBlank(rest[n])) ++n;
    value_.assign(rest.substr(0, n));
    done_ = true;
    return true;
}

std::optional<std::string> ValidityScan::Result() const {
    if (found_ == std::string::npos) return std::nullopt;
    if (marker_ == 2 && IsValidUtf8(value_)) return value_;
    return Cp1252ToUtf8(value_);
}

bool IsCarrierFile(const std::filesystem::path& path) {
    LineReader reader(path);
    ValidityScan search;
    std::string_view line;
    while (reader.Next(line)) {
        search.Add(line);
        if (IsFlightLine(line) || search.Found()) return true;
    }
    return false;
}

// Gives an empty text both when there is no marker and when nothing follows it; FindValidityStart
// tells the two apart.
std::string ReadValidityStart(const std::filesystem::path& path) {
    return FindValidityStart(path).value_or(std::string());
}

std::optional<std::string> FindValidityStart(const std::filesystem::path& path) {
    LineReader reader(path);
    std::string_view line;
    ValidityScan scan;
    while (reader.Next(line))
        if (scan.Add(line)) break;
    return scan.Result();
}

std::filesystem::path FindCarrierFile(const std::filesystem::path& folder, std::string_view name) {
    std::filesystem::path exact = folder / name;
    std::error_code ec;
    if (std::filesystem::exists(exact, ec) || !std::filesystem::is_directory(folder, ec))
        return exact;
    const auto same = [&](const std::string& other) { return EqualsNoCase(other, name); };
    std::vector<std::filesystem::path> matches;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec))
        if (same(it->path().filename().string())) matches.push_back(it->path());
    if (matches.empty()) return exact;
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

// Tries the listed name, then the published name of the same carrier, each without regard to case.
// When neither exists the listed path is returned, so the later failure to open is about that
// name.
std::filesystem::path FindListedCarrierFile(const std::filesystem::path& folder,
                                            std::string_view name) {
    std::filesystem::path listed = FindCarrierFile(folder, name);
    std::error_code ec;
    if (std::filesystem::exists(listed, ec)) return listed;
    const auto code = CarrierOfFileName(name);
    if (!code) return listed;
    std::filesystem::path published = FindCarrierFile(folder, PublishedName(*code));
    return std::filesystem::exists(published, ec) ? published : listed;
}

}  // namespace rpl
