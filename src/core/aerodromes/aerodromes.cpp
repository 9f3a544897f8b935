/*
 * Serves the compiled-in aerodrome data in two forms: C++ entries looked up by code, and an SQLite
 * database attached as ref for use in SQL. Look-ups by code bisect the sorted records and never
 * touch a database. The text search runs on a store's connection and needs the table aerodromo
 * there, which AttachAerodromes supplies; it then adds each zone's present UTC offset, which the
 * table does not hold.
 */
#include "core/aerodromes/aerodromes.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "core/aerodromes/aerodrome_data.h"
#include "core/aerodromes/image_vfs.h"
#include "core/aerodromes/local_time.h"
#include "core/error.h"
#include "core/store/columns.h"
#include "core/store/like_pattern.h"
#include "core/store/store.h"

namespace rpl {
namespace {

// The first six follow the order of the SELECT in SearchAerodromes, which copies cells by
// position; utc is computed there.
constexpr std::array<const char*, 7> kColumns = {"icao",      "nome", "pais", "latitude",
                                                 "longitude", "fuso", "utc"};

// The message is the connection's latest error, so call this before anything else runs on db.
void Check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw Error(sqlite3_errmsg(db));
}

// Statements may read the reference table but not change it; ANALYZE keeps its statistics.
int GuardReference(void*, int action, const char* table, const char*, const char* database,
                   const char*) {
    if (database == nullptr || std::string_view(database) != "ref") return SQLITE_OK;
    // This exemption must come before the switch: ANALYZE inserts and deletes rows in these
    // tables, which would be denied below.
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

// The initializer is positional: fuso goes last here, though the record keeps it before latitude.
// The index is not checked.
Aerodrome Entry(std::size_t i) {
    const detail::AerodromeRecord& r = detail::kAerodromeRecords[i];
    const char* text = detail::kAerodromeText;
    return {text + r.icao, text + r.nome, text + r.pais, r.latitude, r.longitude, text + r.fuso};
}

}  // namespace

// Builds the whole table at the first call. These entries are separate objects from those
// FindAerodrome returns, so compare codes, not addresses.
std::span<const Aerodrome> Aerodromes() {
    static const std::vector<Aerodrome> table = [] {
        std::vector<Aerodrome> out;
        out.reserve(detail::kAerodromeRecordCount);
        for (std::size_t i = 0; i < detail::kAerodromeRecordCount; ++i) out.push_back(Entry(i));
        return out;
    }();
    return table;
}

// The match is exact, letter case included, and relies on the records being sorted by code; 13,456
// entries take about 14 comparisons.
const Aerodrome* FindAerodrome(std::string_view icao) {
    const detail::AerodromeRecord* begin = detail::kAerodromeRecords;
    const detail::AerodromeRecord* end = begin + detail::kAerodromeRecordCount;
    const auto code = [](const detail::AerodromeRecord& r) {
        return std::string_view(detail::kAerodromeText + r.icao);
    };
    const auto* it = std::lower_bound(
        begin, end, icao,
        [&code](const detail::AerodromeRecord& r, std::string_view c) { return code(r) < c; });
    // For an absent code lower_bound stops at the next higher one, or at end, hence both tests.
    if (it == end || code(*it) != icao) return nullptr;
    // Each entry is made at its first look-up, once whatever the thread (the engine's functions
    // look them up on the connections of a search): a process looks up a few of 13,456.
    // Never freed, as the entries it points to are not: pointers to them stay valid until exit.
    static auto* const made = new std::atomic<const Aerodrome*>[detail::kAerodromeRecordCount]();
    std::atomic<const Aerodrome*>& slot = made[static_cast<std::size_t>(it - begin)];
    const Aerodrome* found = slot.load(std::memory_order_acquire);
    if (found != nullptr) return found;
    auto fresh = std::make_unique<const Aerodrome>(Entry(static_cast<std::size_t>(it - begin)));
    // The first thread to fill the slot hands its entry over to it. A loser's exchange fails and
    // loads the winner's pointer into found, while fresh frees the spare copy.
    if (slot.compare_exchange_strong(found, fresh.get(), std::memory_order_acq_rel))
        return fresh.release();
    return found;  // another thread's, made meanwhile
}

std::string AerodromeName(std::string_view icao) {
    const Aerodrome* a = FindAerodrome(icao);
    return a ? a->nome : std::string();
}

// Works once per connection: a second call throws because the name ref is taken. SQLite holds one
// authorizer per connection, so setting another later would remove the guard on ref.
void AttachAerodromes(sqlite3* db) {
    const char* vfs = detail::ImageVfs(detail::kAerodromeImage, detail::kAerodromeImageSize);
    const std::string attach = fmt::format("ATTACH 'file:aerodromo?vfs={}' AS ref", vfs);
    Check(db, sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr));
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
    // One instant serves all rows, since daylight saving can change a zone's offset between two
    // moments.
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    std::map<std::string, std::string, std::less<>> utc;  // once per zone
    for (std::size_t r = 0; r < found.rowCount(); ++r) {
        const std::string_view zone = found.value(r, 5);
        auto it = utc.find(zone);
        if (it == utc.end()) {
            const auto offset = ZoneOffset(zone, now);
            // A zone without a known offset gets an empty utc cell, and that result is kept too,
            // so it is not looked up again.
            it = utc.emplace(std::string(zone), offset ? OffsetText(*offset) : std::string()).first;
        }
        // The cells are views into found and utc; map nodes do not move when zones are added, so
        // it->second stays valid.
        std::array<std::string_view, 7> cells;
        for (std::size_t c = 0; c < 6; ++c) cells[c] = found.value(r, c);
        cells[6] = it->second;
        out.appendRow(cells);
    }
    return out;
}

std::span<const char* const> AerodromeColumns() { return kColumns; }

}  // namespace rpl
