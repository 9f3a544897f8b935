// Carrier files (RPL): the line reader, the flight line and its layout, the time fields,
// ImportCarrierFile (one file into cs) and ReadValidityStart (the validity text of the header).
// Bytes are Windows-1252; each field is cut by byte position, then converted to UTF-8.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/acquisition/carrier_set.h"
#include "core/progress.h"
#include "core/store/columns.h"  // RplFlight

namespace rpl {

class RouteTermsBuilder;

class Store;

// What the user sees when a carrier file cannot be opened.
inline constexpr std::string_view kFileNotFound = "File not found";
inline constexpr std::string_view kInvalidFilename = "Invalid filename";  // no such folder
inline constexpr std::string_view kFileAccessDenied = "File access denied";
inline constexpr std::string_view kDiskReadError = "Disk read error";

// The longest line a carrier file may hold: real lines have at most 140 characters, and the
// bound keeps a file of garbage (one endless line) from filling the memory.
inline constexpr std::size_t kMaxLineLength = std::size_t{64} << 10;

// Reads a carrier file line by line, streaming it through one buffer. A line ends at LF or
// CR LF and any other CR is dropped; a Ctrl+Z where a line begins ends the file; the last
// line needs no line end; a line longer than kMaxLineLength is an error
// ("linha N com mais de 65536 caracteres").
class LineReader {
  public:
    // Opens the file; throws rpl::Error with the open error's text, or kNotARegularFile for a
    // FIFO or a device (never waiting on it). Lines longer than keep are read whole but
    // yielded cut to their first keep characters.
    explicit LineReader(const std::filesystem::path& path, std::size_t keep = std::string::npos);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    ~LineReader();

    // The next line without its line end; false at the end of the file. The view lasts until
    // the next call.
    bool Next(std::string_view& line);

  private:
    bool Fill();
    [[noreturn]] void TooLong() const;

    std::FILE* file_ = nullptr;
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool done_ = false;
    std::size_t keep_;
    std::uint64_t lines_ = 0;  // read so far, the current one included
    std::string spill_;        // a line that crosses the end of the buffer, or one with a lone CR
};

// A flight line: at least 4 characters and a 4th character of "0", "1" or "2", or characters
// 4 to 9 all digits (day-first dates from the 30th and 31st).
bool IsFlightLine(std::string_view line);

// A flight line is read as a layout of this many characters.
inline constexpr std::size_t kFlightLineLength = 139;

// Converts the two hour and two minute characters of a time field; throws rpl::Error
// "'hh:mm' is not a valid time" (the characters as given, with the colon between them).
std::string ConvertTime(std::string_view hours, std::string_view minutes);

// No flight when the line is no flight line; throws the time failure (eobt before eet).
// Positions past the end of a short line yield nothing. A line whose flight number is one
// character short and not padded (every later field one column to the left) is read shifted
// back when only that reading has four-letter aerodromes and valid times.
std::optional<RplFlight> ParseFlightLine(std::string_view line);
// The same into an existing flight, reusing its strings; false when no flight line.
bool ParseFlightLine(std::string_view line, RplFlight& flight);

// A continuation line: columns 1 to 59 blank and something after them. It carries the rest of
// the route (columns 60 to 95) and of the remarks (105 on) of the flight line above it.
bool IsContinuationLine(std::string_view line);
// Adds the pieces of a continuation line to the flight's whole route and remarks.
void AppendContinuation(std::string_view line, RplFlight& flight);

// A flight line dropped in guarded mode: its line number (from 1) and why.
struct DroppedLine {
    std::uint64_t line = 0;
    std::string reason;
};

struct CarrierFileImport {
    std::optional<std::string> validity;  // the header's validity start, as ValidityScan reads it
    std::int64_t rows = 0;                // rows stored
    std::int64_t dropped = 0;             // flight lines dropped in guarded mode
    std::string firstDropped;             // the failure of the first of them
    std::vector<DroppedLine> droppedLines;
};

// Appends a row to cs for every flight line of the file, in line order, with the continuation
// lines that follow it joined into its whole route and remarks. Either every row of
// the file is stored or none: on a failure nothing of this file stays. Guarded mode drops a
// line whose time does not convert; a store failure ends the import in both modes. `words`, when
// given, gets the routes of the stored flights with their linhas (a caller that has rolled back
// this file must not write them).
CarrierFileImport ImportCarrierFile(Store& store, const std::filesystem::path& path, GuardMode mode,
                                    const LineTick& tick = {}, RouteTermsBuilder* words = nullptr);

// The validity start of a header, found in the lines of a file as they are read one by one, so
// that the import takes it from the very file whose flights it stores: see ReadValidityStart.
class ValidityScan {
  public:
    // Takes the next line; true once the value is complete (later lines change nothing).
    bool Add(std::string_view line);
    bool Found() const { return found_ != std::string::npos; }  // the marker was seen
    // The value (in UTF-8), empty when the file ended right after the marker; nothing when no
    // line held the marker.
    std::optional<std::string> Result() const;

  private:
    std::string window_;  // the tail of the joined text so far, then what follows the marker
    std::size_t found_ = std::string::npos;
    std::size_t marker_ = 0;
    bool passedOver_ = false;
    bool done_ = false;
    std::string value_;
};

// The validity start of the header: after "INICIO DE VALIDADE:" (with or without the accent,
// Windows-1252 or UTF-8) one character is passed over and the text runs to the first blank
// or the end of that line. Lines are joined, so the marker and its value may be split over
// two lines. Empty when there is no marker.
std::string ReadValidityStart(const std::filesystem::path& path);
// The same, with nothing when the file carries no marker.
std::optional<std::string> FindValidityStart(const std::filesystem::path& path);

// A carrier file holds the validity marker (as ReadValidityStart finds it) or at least one flight
// line; anything else (empty, an HTML page, a text without either) is not one.
bool IsCarrierFile(const std::filesystem::path& path);

// The path of a file in a folder, its name matched without regard to letter case. When the
// folder or the file is missing, folder / name, so that opening it gives the open error.
std::filesystem::path FindCarrierFile(const std::filesystem::path& folder, std::string_view name);
// A listed file ("GLO-CS.TXT") by that name, else by its published name ("Cia_GLO_CS.txt"),
// each matched without regard to letter case; folder / name when neither is there.
std::filesystem::path FindListedCarrierFile(const std::filesystem::path& folder,
                                            std::string_view name);

}  // namespace rpl
