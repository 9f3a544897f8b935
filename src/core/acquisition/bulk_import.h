// The bulk import: replaces every flight of cs by the flight lines of the 33 carrier files of
// the folder, in import order with their guard modes, and records the validity start of the
// VRG file in efetivacao; or, for every carrier file in the folder, by theirs, guarded, with the
// validity of the first that carries one. It is one transaction: a failure leaves the earlier
// flights and validity as they were.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/acquisition/carrier_file.h"
#include "core/acquisition/carrier_set.h"
#include "core/error.h"
#include "core/progress.h"

namespace rpl {

class Store;

struct CarrierFileResult {
    std::string name;  // the listed name, or the file's own when found under another
    GuardMode guard = GuardMode::kUnguarded;
    std::int64_t rows = 0;     // rows stored
    std::int64_t dropped = 0;  // lines dropped (guarded files only)
    std::string firstDropped;  // why the first of them was dropped
    std::vector<DroppedLine> droppedLines;
};

struct BulkImportResult {
    std::vector<CarrierFileResult> files;  // in import order
    std::string validity;                  // what efetivacao now holds
    // A file of a carrier read from another of its files: set aside by the import of every
    // file, or a later edition beside the fixed set's file (which is still the one read).
    std::vector<std::string> notes;
    std::int64_t rows = 0;
    std::int64_t dropped = 0;
};

// A failure of an import: its text is the one the error box shows; the file says where.
class ImportFailed : public Error {
  public:
    ImportFailed(const std::string& message, std::string file)
        : Error(message), file_(std::move(file)) {}
    const std::string& file() const { return file_; }
    // "FILE: text", or the text alone when the failure came before any file.
    std::string Labelled() const { return file_.empty() ? what() : file_ + ": " + what(); }

  private:
    std::string file_;
};

// The refusal of an import that would leave no flight where the store holds some (a download
// that brought empty or foreign files must not empty the store).
inline constexpr std::string_view kNoFlightsRefused =
    "Nenhum voo nos arquivos das companhias: a importação foi recusada e os voos do banco foram "
    "mantidos";

// Imports the carrier files of folder (the rpl folder). Throws ImportFailed, or Cancelled when
// the store's cancel flag was raised; cs and efetivacao are then unchanged. An import that stores
// no flight while cs holds some is refused (kNoFlightsRefused).
BulkImportResult BulkImport(Store& store, const std::filesystem::path& folder,
                            const ProgressCallback& progress = {});

// The folder holds no carrier file (or is not there): the import is refused.
class NoCarrierFiles : public Error {
  public:
    using Error::Error;
};

// The files of a folder whose names are carrier files' (see CarrierOfFileName), folders left
// out, whatever else they are (a dangling link, a FIFO, a device: the import then fails on them
// by name rather than pass over a carrier), in the order of their names compared without regard
// to letter case. Throws NoCarrierFiles when there is none.
std::vector<std::filesystem::path> CarrierFilesIn(const std::filesystem::path& folder);

// Imports every carrier file of folder, each guarded, in the order of CarrierFilesIn; of a
// carrier with more than one file only the later edition (carrier_choice.h), the others named
// in the notes. The validity comes from the first file read that carries the marker, empty when
// none does. Throws NoCarrierFiles before anything changes, ImportFailed as BulkImport.
BulkImportResult BulkImportAll(Store& store, const std::filesystem::path& folder,
                               const ProgressCallback& progress = {});

// Writes the validity start into the first row of efetivacao, adding the row when there is none.
void StoreValidity(Store& store, std::string_view validity);

}  // namespace rpl
