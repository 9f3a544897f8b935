// rpl_bench_loop: the limit of the bulk import. A bare loop that only cuts the flight lines of
// the 33 carrier files (the whole route and remarks joined from their continuation lines) and
// inserts them with one prepared statement in one transaction, then builds the indexes of cs (the
// very statements the schema gave them). No savepoints, no per-field copies (one copy of a flight
// line, held for its continuation lines), no progress.
//
//   rpl_bench_loop STORE FOLDER
//
// Prints "rows=R dropped=D seconds=S load=L indexes=I" on stdout.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/acquisition/carrier_set.h"
#include "core/store/columns.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Db {
    sqlite3* db = nullptr;
    explicit Db(const std::string& path) {
        // Opening without the create flag makes a missing store an error instead of a new empty
        // database.
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("open: ") + sqlite3_errmsg(db));
    }
    ~Db() { sqlite3_close(db); }
    void Exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            // The text is copied first, because sqlite3_free releases the message that the
            // exception needs.
            const std::string text = message ? message : "?";
            sqlite3_free(message);
            throw std::runtime_error(sql + ": " + text);
        }
    }
};

// Windows-1252 to UTF-8 for the bytes of one field; ASCII (the common case) is not copied.
std::string_view Utf8(std::string_view bytes, std::string& scratch) {
    // The result views either the input or scratch, so both must stay unchanged for as long as the
    // caller uses it.
    bool ascii = true;
    for (unsigned char c : bytes) ascii &= c < 0x80;
    if (ascii) return bytes;
    static const char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    scratch.clear();
    for (unsigned char c : bytes) {
        // Only 0x80..0x9F go through the table; other bytes are their own code points. Byte 0xC7
        // becomes C3 87, and byte 0x80 becomes U+20AC, written E2 82 AC.
        char32_t u = c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c;
        if (u < 0x80) {
            scratch.push_back(static_cast<char>(u));
        } else if (u < 0x800) {
            scratch.push_back(static_cast<char>(0xC0 | (u >> 6)));
            scratch.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            scratch.push_back(static_cast<char>(0xE0 | (u >> 12)));
            scratch.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            scratch.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return scratch;
}

// Columns count from 1. The guard keeps substr from throwing on a short line, and a line that ends
// inside the field gives the part it has: columns 96 to 99 of a 97-character line give two
// characters.
std::string_view Cut(std::string_view line, std::size_t from, std::size_t width) {
    if (from - 1 >= line.size()) return {};
    return line.substr(from - 1, width);
}

// Blanks around the digits are allowed, so "5 " gives 5, but an all-blank field fails. Time passes
// two characters at most, so v stays below 100.
bool Number(std::string_view s, int& v) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (s.empty()) return false;
    v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return true;
}

// Fills exactly 19 characters with no terminator, so out must be bound with its length. "0735"
// gives "1899-12-30 07:35:00"; on failure out is left untouched.
bool Time(std::string_view line, std::size_t from, char* out) {
    int h = 0, m = 0;
    if (!Number(Cut(line, from, 2), h) || !Number(Cut(line, from + 2, 2), m) || h > 23 || m > 59)
        return false;
    std::memcpy(out, "1899-12-30 00:00:00", 19);
    out[11] = static_cast<char>('0' + h / 10);
    out[12] = static_cast<char>('0' + h % 10);
    out[14] = static_cast<char>('0' + m / 10);
    out[15] = static_cast<char>('0' + m % 10);
    return true;
}

bool IsFlightLine(std::string_view line) {
    if (line.size() < 4) return false;
    const char c = line[3];
    if (c == '0' || c == '1' || c == '2') return true;
    // A date on the 30th or 31st starts with 3, so it must prove itself with six digits: "311025"
    // passes, and a dashed rule does not.
    if (line.size() < 9) return false;
    for (std::size_t i = 3; i < 9; ++i)
        if (line[i] < '0' || line[i] > '9') return false;
    return true;
}

bool IsContinuation(std::string_view line) {
    // A blank line of 60 or more characters also passes, since npos is above 59; it adds nothing,
    // because join drops blank pieces.
    return line.size() > 59 && line.find_first_not_of(' ') >= 59;
}

// Streams a file through one buffer and calls f(line) for every line without its LF.
template <typename F>
void ForEachLine(const std::filesystem::path& path, F&& f) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw std::runtime_error("File not found: " + path.string());
    std::vector<char> buffer(1 << 20);
    std::size_t kept = 0;
    for (;;) {
        // Without room to grow, fread would be asked for zero bytes and the n == 0 test would take
        // that for the end of the file.
        if (kept == buffer.size()) buffer.resize(buffer.size() * 2);  // a very long line
        const std::size_t n = std::fread(buffer.data() + kept, 1, buffer.size() - kept, file);
        const std::size_t size = kept + n;
        std::string_view rest(buffer.data(), size);
        // Each view points into the buffer and is good only during the call of f, because the next
        // round overwrites it.
        for (std::size_t lf; (lf = rest.find('\n')) != rest.npos; rest.remove_prefix(lf + 1))
            f(rest.substr(0, lf));
        if (n == 0) {
            if (!rest.empty()) f(rest);
            break;
        }
        kept = rest.size();
        // The unfinished line moves to the front, so the next read continues it; the two ranges
        // may overlap, hence memmove.
        std::memmove(buffer.data(), rest.data(), kept);
    }
    std::fclose(file);
}

int Run(const std::string& store, const std::filesystem::path& folder) {
    Db db(store);
    const auto start = Clock::now();
    db.Exec("BEGIN");
    std::vector<std::pair<std::string, std::string>> indexes;  // name, sql
    {
        sqlite3_stmt* st = nullptr;
        // Indexes that SQLite makes for UNIQUE or PRIMARY KEY constraints have a null sql and
        // cannot be dropped, so they are left out.
        sqlite3_prepare_v2(db.db,
                           "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND "
                           "tbl_name = 'cs' AND sql IS NOT NULL",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                 reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        sqlite3_finalize(st);
    }
    // Dropped before the delete and the inserts, so neither has to maintain them; the saved
    // statements rebuild them after the load.
    for (const auto& index : indexes) db.Exec("DROP INDEX " + index.first);
    db.Exec("DELETE FROM cs");

    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db.db, rpl::InsertFlightSql().c_str(), -1, &insert, nullptr) !=
        SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db.db));
    // The loop's own cutting, bound by the column's place in the store's list of them.
    static constexpr struct {
        std::string_view column;
        std::size_t from, width;
    } kText[] = {{"desde", 4, 6},  {"ate", 11, 6},  {"dias", 18, 7}, {"voo", 26, 7},
                 {"tipo", 34, 6},  {"dep", 41, 4},  {"vel", 50, 5},  {"fl", 56, 3},
                 {"rota", 60, 36}, {"dest", 96, 4}, {"obs", 105, 35}};
    // SQLite numbers parameters from 1, hence the increment before the test. This relies on
    // InsertFlightSql listing its parameters in the order of kFlightColumns.
    const auto place = [](std::string_view name) {
        int index = 0;
        for (const rpl::FlightColumn& column : rpl::kFlightColumns) {
            ++index;
            if (column.name == name) return index;
        }
        throw std::runtime_error("no column " + std::string(name));
    };
    int places[std::size(kText)];
    for (std::size_t i = 0; i < std::size(kText); ++i) places[i] = place(kText[i].column);
    const int eobtPlace = place("eobt");
    const int eetPlace = place("eet");
    const int rotaPlace = place("rota_completa");
    const int obsPlace = place("obs_completa");
    // One scratch per column, because the bound views must all survive until the step; a shared
    // one would let a later conversion overwrite an earlier value.
    std::string scratch[std::size(kText)], rotaScratch, obsScratch;
    char eobt[19], eet[19];
    long long rows = 0, dropped = 0;
    // A flight line is held until the lines that may continue it are read; its whole route and
    // remarks are the trimmed pieces joined by one blank.
    std::string held, rota, obs;
    bool holding = false;
    // Appends a trimmed piece with one blank before it: "DCT ABCDE" and " UA1 " give "DCT ABCDE
    // UA1". A blank piece changes nothing.
    const auto join = [](std::string& whole, std::string_view piece) {
        const auto first = piece.find_first_not_of(" \t");
        if (first == std::string_view::npos) return;
        piece = piece.substr(first, piece.find_last_not_of(" \t") + 1 - first);
        if (!whole.empty()) whole.push_back(' ');
        whole.append(piece);
    };
    const auto bind = [&](int at, std::string_view v) {
        // SQLITE_STATIC means SQLite keeps the pointer and makes no copy, so the bytes must not
        // change before sqlite3_step.
        sqlite3_bind_text(insert, at, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    };
    // Does nothing when no flight is held, so it can be called before every new line and again at
    // the end of a file.
    const auto flush = [&] {
        if (!holding) return;
        holding = false;
        for (std::size_t i = 0; i < std::size(kText); ++i)
            bind(places[i], Utf8(Cut(held, kText[i].from, kText[i].width), scratch[i]));
        bind(rotaPlace, Utf8(rota, rotaScratch));
        bind(obsPlace, Utf8(obs, obsScratch));
        sqlite3_bind_text(insert, eobtPlace, eobt, 19, SQLITE_STATIC);
        sqlite3_bind_text(insert, eetPlace, eet, 19, SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db.db));
        // A statement must be reset before it accepts new bindings for the next row.
        sqlite3_reset(insert);
        ++rows;
    };
    for (const rpl::Carrier& carrier : rpl::ImportList()) {
        ForEachLine(folder / std::string(carrier.name), [&](std::string_view line) {
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (IsContinuation(line)) {
                // A continuation line with no held flight, such as one after a dropped flight
                // line, is ignored. It does not end the hold, so several may follow one flight.
                if (holding) {
                    join(rota, Cut(line, 60, 36));
                    join(obs, Cut(line, 105, 35));
                }
                return;
            }
            // Any other line, page headers included, ends the held flight. This must come before
            // Time, which overwrites the eobt and eet the held flight still needs.
            flush();
            if (!IsFlightLine(line)) return;
            if (!Time(line, 45, eobt) || !Time(line, 100, eet)) {
                if (carrier.guard == rpl::GuardMode::kUnguarded)
                    throw std::runtime_error("bad time in " + std::string(carrier.name));
                ++dropped;
                return;
            }
            // The line lives in the reader's buffer, so it is copied to outlast this call; the
            // later cuts work on the copy.
            held.assign(line);
            rota.clear();
            obs.clear();
            join(rota, Cut(held, 60, 36));
            join(obs, Cut(held, 105, 35));
            holding = true;
        });
        // Stores the last flight of the file; otherwise the first lines of the next file could be
        // joined to it.
        flush();
    }
    sqlite3_finalize(insert);
    const auto loaded = Clock::now();
    for (const auto& index : indexes) db.Exec(index.second);
    const auto indexed = Clock::now();
    // The commit counts in seconds but in neither load nor indexes, so those two do not add up to
    // the total. The load time includes dropping the indexes and emptying the table.
    db.Exec("COMMIT");
    const auto end = Clock::now();
    const auto s = [](auto d) { return std::chrono::duration<double>(d).count(); };
    std::printf("rows=%lld dropped=%lld seconds=%.6f load=%.6f indexes=%.6f\n", rows, dropped,
                s(end - start), s(loaded - start), s(indexed - loaded));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rpl_bench_loop STORE FOLDER\n");
        return 2;
    }
    try {
        return Run(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rpl_bench_loop: %s\n", e.what());
        return 1;
    }
}
