// The single-file load: appends the flight lines of the VRG carrier file ("vrg-cs.txt",
// matched without regard to letter case) to cs, unguarded, keeping the rows already there.
// All of the file is stored or nothing.
#pragma once

#include <cstdint>
#include <filesystem>

#include "core/acquisition/bulk_import.h"

namespace rpl {

class Store;

struct SingleLoadResult {
    std::filesystem::path file;  // the file read
    std::int64_t rows = 0;       // rows appended
};

// Loads from folder (the rpl folder). Throws ImportFailed, or Cancelled when the store's cancel
// flag was raised; cs is then unchanged.
SingleLoadResult SingleLoad(Store& store, const std::filesystem::path& folder,
                            const ProgressCallback& progress = {});

}  // namespace rpl
