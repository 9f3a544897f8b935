#include "core/aerodromes/aerodromes.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "core/aerodromes/local_time.h"
#include "core/error.h"
#include "core/queries/projection.h"
#include "core/store/columns.h"
#include "core/store/store.h"

namespace rpl {
namespace detail {
extern const char* const kAerodromeTsv;
}

namespace {

constexpr std::array<const char*, 7> kColumns = {"icao",      "nome", "pais", "latitude",
                                                 "longitude", "fuso", "utc"};

std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) return out;
        start = tab + 1;
    }
}

double ToDouble(std::string_view text) { return std::strtod(std::string(text).c_str(), nullptr); }

std::vector<Aerodrome> ParseTable() {
    std::vector<Aerodrome> out;
    std::string_view rest = detail::kAerodromeTsv;
    bool header = true;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (header || line.empty()) {
            header = false;
            continue;
        }
        const auto f = SplitTabs(line);
        if (f.size() != 6) throw Error("aerodromos.tsv: linha inválida: " + std::string(line));
        out.push_back({std::string(f[0]), std::string(f[1]), std::string(f[2]), ToDouble(f[3]),
                       ToDouble(f[4]), std::string(f[5])});
    }
    std::sort(out.begin(), out.end(),
              [](const Aerodrome& a, const Aerodrome& b) { return a.icao < b.icao; });
    return out;
}

// The reference database, built once per process as an image that each connection attaches
// as a private copy (a memory copy of about 1.5 MB: no file to find, nothing that persists).
// A private copy rather than one shared read-only: SQLite's "BEGIN IMMEDIATE" and "ANALYZE"
// reach every attached database and fail on one that cannot be written.
struct Image {
    unsigned char* bytes = nullptr;
    sqlite3_int64 size = 0;
};

void Check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw Error(sqlite3_errmsg(db));
}

// Statements may read the reference table but not change it; ANALYZE keeps its statistics.
int GuardReference(void*, int action, const char* table, const char*, const char* database,
                   const char*) {
    if (database == nullptr || std::string_view(database) != "ref") return SQLITE_OK;
    if (table != nullptr && std::string_view(table).starts_with("sqlite_stat")) return SQLITE_OK;
    switch (action) {
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE:
        case SQLITE_CREATE_TABLE:
        case SQLITE_CREATE_INDEX:
        case SQLITE_CREATE_TRIGGER:
        case SQLITE_CREATE_VIEW:
        case SQLITE_DROP_TABLE:
        case SQLITE_DROP_INDEX:
        case SQLITE_DROP_TRIGGER:
        case SQLITE_DROP_VIEW:
        case SQLITE_ALTER_TABLE:
            return SQLITE_DENY;
        default:
            return SQLITE_OK;
    }
}

Image BuildImage() {
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
        sqlite3_close(db);
        throw Error("aerodromo: sem memória");
    }
    struct Closer {
        sqlite3* db;
        ~Closer() { sqlite3_close(db); }
    } closer{db};
    std::string create = "CREATE TABLE aerodromo (", insert = "INSERT INTO aerodromo VALUES (";
    for (const ReferenceColumn& c : kAerodromeColumns) {
        const bool first = &c == kAerodromeColumns;
        create += fmt::format("{}{} {}", first ? "" : ", ", c.name, c.declaration);
        insert += first ? "?" : ", ?";
    }
    create += ") WITHOUT ROWID; BEGIN";
    insert += ")";
    Check(db, sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr));
    sqlite3_stmt* st = nullptr;
    Check(db, sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr));
    for (const Aerodrome& a : Aerodromes()) {
        sqlite3_bind_text(st, 1, a.icao.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, a.nome.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, a.pais.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 4, a.latitude);
        sqlite3_bind_double(st, 5, a.longitude);
        sqlite3_bind_text(st, 6, a.fuso.c_str(), -1, SQLITE_STATIC);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) {
            sqlite3_finalize(st);
            throw Error(sqlite3_errmsg(db));
        }
    }
    sqlite3_finalize(st);
    Check(db, sqlite3_exec(db, "COMMIT; ANALYZE", nullptr, nullptr, nullptr));
    Image image;
    image.bytes = sqlite3_serialize(db, "main", &image.size, 0);
    if (image.bytes == nullptr) throw Error("aerodromo: sem memória");
    return image;  // kept for the life of the process
}

}  // namespace

std::span<const Aerodrome> Aerodromes() {
    static const std::vector<Aerodrome> table = ParseTable();
    return table;
}

const Aerodrome* FindAerodrome(std::string_view icao) {
    const auto all = Aerodromes();
    const auto it =
        std::lower_bound(all.begin(), all.end(), icao,
                         [](const Aerodrome& a, std::string_view c) { return a.icao < c; });
    return it != all.end() && it->icao == icao ? &*it : nullptr;
}

std::string AerodromeName(std::string_view icao) {
    const Aerodrome* a = FindAerodrome(icao);
    return a ? a->nome : std::string();
}

void AttachAerodromes(sqlite3* db) {
    static const Image image = BuildImage();
    Check(db, sqlite3_exec(db, "ATTACH ':memory:' AS ref", nullptr, nullptr, nullptr));
    auto* copy =
        static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(image.size)));
    if (copy == nullptr) throw Error("aerodromo: sem memória");
    std::memcpy(copy, image.bytes, static_cast<std::size_t>(image.size));
    Check(db, sqlite3_deserialize(db, "ref", copy, image.size, image.size,
                                  SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE));
    Check(db, sqlite3_set_authorizer(db, GuardReference, nullptr));
}

Store ReferenceOnly() {
    Store scratch = Store::InMemory();
    AttachAerodromes(scratch.Handle());
    return scratch;
}

ResultSet SearchAerodromes(const Store& store, std::string_view text) {
    const std::string pattern = ContainsPattern(text);
    const ResultSet found =
        store.Query(std::string("SELECT icao, nome, pais, latitude, longitude, fuso FROM aerodromo "
                                "WHERE icao LIKE ?1") +
                        kLikeEscape + " OR nome LIKE ?1" + kLikeEscape + " ORDER BY icao",
                    {pattern});
    ResultSet out({kColumns.begin(), kColumns.end()});
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    std::map<std::string, std::string, std::less<>> utc;  // once per zone
    for (std::size_t r = 0; r < found.rowCount(); ++r) {
        const std::string_view zone = found.value(r, 5);
        auto it = utc.find(zone);
        if (it == utc.end()) {
            const auto offset = ZoneOffset(zone, now);
            it = utc.emplace(std::string(zone), offset ? OffsetText(*offset) : std::string()).first;
        }
        std::array<std::string_view, 7> cells;
        for (std::size_t c = 0; c < 6; ++c) cells[c] = found.value(r, c);
        cells[6] = it->second;
        out.appendRow(cells);
    }
    return out;
}

std::span<const char* const> AerodromeColumns() { return kColumns; }

}  // namespace rpl
