// The aerodrome data as the build compiles them in (made by src/tools/aerodrome_image.cpp from
// data/aerodromos.tsv): the entries sorted by code, and the same entries as an SQLite database
// image with the table aerodromo and its statistics, so that no process parses or inserts them.
#pragma once

#include <cstddef>

namespace rpl::detail {

struct AerodromeRecord {
    const char* icao;
    const char* nome;
    const char* pais;
    double latitude;
    double longitude;
    const char* fuso;
};

extern const AerodromeRecord kAerodromeRecords[];
extern const std::size_t kAerodromeRecordCount;
extern const unsigned char kAerodromeImage[];
extern const std::size_t kAerodromeImageSize;

}  // namespace rpl::detail
