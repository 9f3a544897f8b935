// Aerodrome reference data: the aerodromes of data/aerodromos.tsv (made from airport-data-js
// 3.1.0, CC BY 4.0, with our corrections), compiled in. Every store's connection sees them as
// the read-only table `aerodromo` (icao, nome, pais, latitude, longitude, fuso).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/store/result_set.h"

struct sqlite3;

namespace rpl {

class Store;

// The attribution the licence asks for, in the window's "Sobre" text and the README.
inline constexpr const char* kAerodromeAttribution =
    "Dados de aeródromos: airport-data-js 3.1.0, de Aashish Vivekanand, licença CC BY 4.0 "
    "(https://creativecommons.org/licenses/by/4.0/), com correções nossas.";

struct Aerodrome {
    std::string icao;
    std::string nome;
    std::string pais;  // ISO 3166 country code
    double latitude = 0;
    double longitude = 0;
    std::string fuso;  // IANA time zone name
};

// Every aerodrome, by ICAO code.
std::span<const Aerodrome> Aerodromes();
// The aerodrome of that code (exact, upper case), or nullptr.
const Aerodrome* FindAerodrome(std::string_view icao);

// The name of the aerodrome of that code, or "" when there is none.
std::string AerodromeName(std::string_view icao);

// Attaches the table `aerodromo` to a connection, read-only, as schema "ref", without copying
// it. A store's own table of that name, should one exist, would come first. The connection must
// take URI file names (SQLITE_OPEN_URI), as every Store's does.
void AttachAerodromes(sqlite3* db);

// A scratch connection that holds only the table aerodromo, for lookups without a store.
Store ReferenceOnly();

// "rpl_zavok-cli aerodromo": the aerodromes whose code or name contains `text` ("%" the only
// wildcard), by code; columns icao, nome, pais, latitude, longitude, fuso, utc (the zone's
// offset now, "-03:00"; empty for a zone the system does not know).
ResultSet SearchAerodromes(const Store& store, std::string_view text);

// The columns of SearchAerodromes, in order.
std::span<const char* const> AerodromeColumns();

}  // namespace rpl
