// The aerodrome data as the build compiles them in (made by src/tools/aerodrome_image.cpp from
// data/aerodromos.tsv): the entries sorted by code, and the same entries as an SQLite database
// image with the table aerodromo and its statistics, so that no process parses or inserts them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rpl::detail {

// Texts as offsets into kAerodromeText, each ended by a NUL: pointers would cost the loader a
// relocation apiece at every start.
struct AerodromeRecord {
    std::uint32_t icao;
    std::uint32_t nome;
    std::uint32_t pais;
    std::uint32_t fuso;
    double latitude;
    double longitude;
};

extern const char kAerodromeText[];
extern const AerodromeRecord kAerodromeRecords[];
extern const std::size_t kAerodromeRecordCount;
extern const unsigned char kAerodromeImage[];
extern const std::size_t kAerodromeImageSize;

}  // namespace rpl::detail
