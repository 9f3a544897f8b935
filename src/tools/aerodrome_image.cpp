// Build step: reads data/aerodromos.tsv and writes a C++ source holding its entries sorted by
// code and an SQLite database image of the table aerodromo (inserted, analysed and vacuumed
// here), so that a program starts without parsing or inserting them.
//
//   rpl_aerodrome_image IN.tsv OUT.cpp
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/columns.h"
#include "tools/cpp_literal.h"

namespace {

// `lat` and `lon` are parsed from the two texts beside them; the table and the generated records
// take the numbers.
struct Entry {
    std::string icao, nome, pais, latitude, longitude, fuso;
    double lat = 0, lon = 0;
};

[[noreturn]] void Fail(const std::string& text) {
    std::cerr << "rpl_aerodrome_image: " << text << '\n';
    std::exit(1);
}

// Yields one field more than there are tabs, empty ones included: "a\t\tb" gives "a", "" and "b".
// The views point into `line`. At the last field `tab` is npos, and substr cuts the oversized
// length to what remains.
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

// The first line is dropped as the header whatever it holds, and empty lines are skipped; any
// other line must have exactly six fields or the build step ends.
std::vector<Entry> Parse(const std::string& text) {
    std::vector<Entry> out;
    std::string_view rest = text;
    bool header = true;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // Without the npos case a last line lacking its newline would wrap `end + 1` to 0 and be
        // read forever.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (header || line.empty()) {
            header = false;
            continue;
        }
        const auto f = SplitTabs(line);
        if (f.size() != 6) Fail("aerodromos.tsv: linha inválida: " + std::string(line));
        Entry e{std::string(f[0]), std::string(f[1]), std::string(f[2]),
                std::string(f[3]), std::string(f[4]), std::string(f[5])};
        // strtod needs a terminated text, which the entry's own strings give and the views do not.
        e.lat = std::strtod(e.latitude.c_str(), nullptr);
        e.lon = std::strtod(e.longitude.c_str(), nullptr);
        out.push_back(std::move(e));
    }
    // Orders by the bytes of the code; entries that share a code come out in no set order.
    std::sort(out.begin(), out.end(),
              [](const Entry& a, const Entry& b) { return a.icao < b.icao; });
    return out;
}

// Takes the success codes of exec and prepare (OK) and of step (ROW, DONE) alike; anything else
// ends the program with the connection's message.
void Check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(sqlite3_errmsg(db));
}

// Builds the table in an in-memory database and returns its serialized bytes, the same ones a
// database file would hold.
std::string Image(const std::vector<Entry>& entries) {
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) Fail("sqlite3_open");
    std::string create = "CREATE TABLE aerodromo (", insert = "INSERT INTO aerodromo VALUES (";
    bool first = true;
    for (const rpl::ReferenceColumn& c : rpl::kAerodromeColumns) {
        create +=
            std::string(first ? "" : ", ") + std::string(c.name) + " " + std::string(c.declaration);
        insert += first ? "?" : ", ?";
        first = false;
    }
    // WITHOUT ROWID needs a primary key, which must come from the column declarations. The BEGIN
    // puts all the inserts in one transaction, closed by the COMMIT below.
    create += ") WITHOUT ROWID; BEGIN";
    insert += ")";
    Check(db, sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr));
    sqlite3_stmt* st = nullptr;
    Check(db, sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr));
    for (const Entry& e : entries) {
        // The parameters follow the order of kAerodromeColumns, so a change to that list must be
        // matched here. SQLITE_STATIC makes no copy: the entries outlive the statement.
        sqlite3_bind_text(st, 1, e.icao.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, e.nome.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, e.pais.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 4, e.lat);
        sqlite3_bind_double(st, 5, e.lon);
        sqlite3_bind_text(st, 6, e.fuso.c_str(), -1, SQLITE_STATIC);
        Check(db, sqlite3_step(st));
        // A statement that has been stepped must be reset before it takes new values.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // COMMIT comes first because VACUUM cannot run inside a transaction.
    Check(db, sqlite3_exec(db, "COMMIT; ANALYZE; VACUUM", nullptr, nullptr, nullptr));
    sqlite3_int64 size = 0;
    // With flags 0 SQLite hands over a copy of its own allocation, to be released with
    // sqlite3_free once the string holds the bytes.
    unsigned char* bytes = sqlite3_serialize(db, "main", &size, 0);
    if (bytes == nullptr) Fail("sqlite3_serialize");
    std::string image(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    sqlite3_free(bytes);
    sqlite3_close(db);
    return image;
}

// Seventeen significant digits bring back the same double when compiled: 0.1 is written as
// 0.10000000000000001.
std::string Number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) Fail("usage: rpl_aerodrome_image IN.tsv OUT.cpp");
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) Fail(std::string("cannot read ") + argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<Entry> entries = Parse(text.str());
    const std::string image = Image(entries);

    // The whole source is gathered in memory, so a failure before the file is opened leaves the
    // old output as it was.
    std::ostringstream out;
    out << "// Generated from data/aerodromos.tsv by rpl_aerodrome_image.\n"
           "#include \"core/aerodromes/aerodrome_data.h\"\n"
           "namespace rpl::detail {\n"
           "const AerodromeRecord kAerodromeRecords[] = {\n";
    std::string texts;
    // Appends a text with its terminator and returns where it starts: a four-letter code placed
    // first is at 0 and the next text at 5. Equal texts are stored again.
    const auto place = [&texts](const std::string& t) {
        const std::size_t at = texts.size();
        texts += t;
        texts.push_back('\0');
        return at;
    };
    for (const Entry& e : entries) {
        // The declarators run from left to right, so each entry's texts lie in this order in the
        // pool.
        const std::size_t icao = place(e.icao), nome = place(e.nome), pais = place(e.pais),
                          fuso = place(e.fuso);
        out << "    {" << icao << ", " << nome << ", " << pais << ", " << fuso << ", "
            << Number(e.lat) << ", " << Number(e.lon) << "},\n";
    }
    // Keeps every offset written above within 32 bits.
    if (texts.size() > 0xffffffffu) Fail("aerodromos.tsv: too large");
    out << "};\nconst char kAerodromeText[] =\n";
    rpl::tools::WriteLiterals(out, texts);
    out << ";\nconst std::size_t kAerodromeRecordCount = " << entries.size() << ";\n"
        << "const unsigned char kAerodromeImage[] =\n";
    rpl::tools::WriteLiterals(out, image);
    // The size is written out because the image has zero bytes inside, so no terminator could mark
    // its end.
    out << ";\nconst std::size_t kAerodromeImageSize = " << image.size() << ";\n}\n";

    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    // A failed open or write leaves the stream failed, so this one check after the flush covers
    // them too.
    if (!file.flush()) Fail(std::string("cannot write ") + argv[2]);
    return 0;
}
