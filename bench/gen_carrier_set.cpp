// rpl_bench_gen: writes a large carrier set for the benchmarks, deterministic from a seed.
//
//   rpl_bench_gen --lines N --seed S --out DIR [--csv-only]
//
// DIR/rpl/      the 33 carrier files (import-list names), N flight lines in all: Windows-1252,
//               CR LF, 134-character lines, page headers every ~60 lines with the validity
//               marker, continuation lines, no line end after the last line, and two bad
//               times in every guarded file (files 9 to 33 of the import list)
// DIR/flights.csv  the same flights as the rows the import stores (UTF-8, every column of cs,
//               the whole route and remarks too), for sqlite3 .import
// DIR/meta.txt  key=value: the busiest and a median aerodrome, the search texts and the row
//               counts they must find
//
// --csv-only writes flights.csv and meta.txt alone (the carrier files of the same seed are the
// same bytes), for a set made before flights.csv had every column.
//
// The numbers come from splitmix64 and integer arithmetic only, so a seed gives the same bytes
// on every machine and compiler.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/acquisition/carrier_set.h"

namespace {

// Must stay below 65536, because the route list in Run keeps aerodrome indexes in 16 bits.
constexpr int kAerodromes = 3000;
// Counts flight, bad and continuation lines, but not the lines of the header itself.
constexpr int kBodyLinesPerPage = 60;
// Remarks start at column 105, which leaves 30 columns up to 134; this is why Run pads them to 30.
constexpr std::size_t kLineWidth = 134;
constexpr std::string_view kValidity = "01/11/25";

// Every choice in the set comes from one sequence of draws, so adding, removing or reordering a
// call changes all the output after it for the same seed.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        // The unsigned arithmetic wraps modulo 2^64 by definition, which keeps the sequence equal
        // everywhere.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::uint64_t Below(std::uint64_t n) {
        // Takes the high half of a 128-bit product, which scales the draw to 0..n-1 without a
        // division. With n = 26, a draw of 2^63 gives 13.
        return static_cast<std::uint64_t>((static_cast<unsigned __int128>(Next()) * n) >> 64);
    }
    // True with probability per/1000.
    bool Chance(int per1000) { return Below(1000) < static_cast<std::uint64_t>(per1000); }
    char Letter() { return static_cast<char>('A' + Below(26)); }

  private:
    std::uint64_t state_;
};

// Picks an index with weight 1/(rank+1): a few very popular items and a long tail.
class Skewed {
  public:
    explicit Skewed(std::size_t n) {
        // Integer weights so the table is the same everywhere.
        std::uint64_t total = 0;
        for (std::size_t r = 0; r < n; ++r) {
            // Stores running totals: the first three are 1000000000, 1500000000 and 1833333333, so
            // rank 0 is twice as likely as rank 1 and three times as likely as rank 2.
            total += 1'000'000'000ULL / (r + 1);
            cumulative_.push_back(total);
        }
    }
    // Finds the first running total above u. With the totals 1000000000 and 1500000000, u =
    // 999999999 gives rank 0 and u = 1000000000 gives rank 1. Since u is below the last total, the
    // index is in range; the table must hold at least one item.
    std::size_t Pick(Random& random) const {
        const std::uint64_t u = random.Below(cumulative_.back());
        return static_cast<std::size_t>(
            std::upper_bound(cumulative_.begin(), cumulative_.end(), u) - cumulative_.begin());
    }

  private:
    std::vector<std::uint64_t> cumulative_;
};

// The weight is relative to the sum over the table, and wake selects the speed, level and duration
// ranges in Run. It repeats the last letter of tipo, so the two must be changed together.
struct AircraftType {
    const char* tipo;  // 6 characters: type and wake category
    int weight;
    char wake;  // L, M, H
};

constexpr std::array<AircraftType, 20> kTypes = {{
    {"B738/M", 20, 'M'}, {"A320/M", 15, 'M'}, {"B737/M", 8, 'M'}, {"A321/M", 6, 'M'},
    {"E195/M", 6, 'M'},  {"AT72/M", 6, 'M'},  {"A319/M", 5, 'M'}, {"E190/M", 4, 'M'},
    {"A20N/M", 4, 'M'},  {"A21N/M", 3, 'M'},  {"B739/M", 2, 'M'}, {"B763/H", 2, 'H'},
    {"B77W/H", 2, 'H'},  {"B789/H", 2, 'H'},  {"B772/H", 1, 'H'}, {"A332/H", 1, 'H'},
    {"A359/H", 1, 'H'},  {"B788/H", 1, 'H'},  {"C208/L", 2, 'L'}, {"AT45/M", 2, 'M'},
}};

// Remarks with Windows-1252 letters (Ã C3, Ç C7, É C9, Í CD), as the authority writes them.
constexpr std::array<std::string_view, 4> kAccentedRemarks = {
    "RMK/CONEX\xC3O S\xC3O PAULO",
    "RMK/AVIA\xC7\xC3O GERAL",
    "RMK/VOO DE MANUTEN\xC7\xC3O",
    "RMK/OPERA\xC7\xC3O ESPEC\xCD"
    "FICA",
};

// Share of the N lines per carrier, by name; the rest get 1.
int CarrierWeight(std::string_view name) {
    static const std::map<std::string_view, int> kWeights = {
        {"GLO-CS.TXT", 20}, {"TAM-CS.TXT", 20}, {"ONE-CS.TXT", 8}, {"PTN-CS.TXT", 6},
        {"VRG-CS.TXT", 4},  {"AAL-CS.TXT", 3},  {"UAL-CS.TXT", 3}, {"DAL-CS.TXT", 3},
        {"ARG-CS.TXT", 3},  {"BAW-CS.TXT", 2},  {"LAP-CS.TXT", 2}, {"AVA-CS.TXT", 2},
        {"ACA-CS.TXT", 2},  {"TTL-CS.TXT", 2},  {"NES-CS.TXT", 2}, {"PUA-CS.TXT", 2},
    };
    const auto it = kWeights.find(name);
    // A name without an entry still gets weight 1, so a carrier added to the import list takes
    // part without a change here.
    return it == kWeights.end() ? 1 : it->second;
}

// Used for the CSV, which holds UTF-8 while the carrier files hold single bytes: 0xC3 becomes C3
// 83. Bytes 0x80..0x9F have other code points in Windows-1252, so a new remark that uses one stops
// the run instead of giving wrong text.
std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c >= 0xA0) {  // Latin-1 part: the same code points
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            throw std::logic_error("the generator writes no byte of 0x80..0x9F");
        }
    }
    return out;
}

// Fills from the right, so short values get leading zeros and digits beyond the width are lost: 7
// in width 2 gives "07", 1234 gives "34". The value must not be negative.
std::string Digits(int value, int width) {
    std::string s(static_cast<std::size_t>(width), '0');
    for (int i = width - 1; i >= 0; --i, value /= 10)
        s[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    return s;
}

// Does not wrap at midnight, so callers must pass less than 1440 minutes to get a valid time.
std::string Hhmm(int minutes) { return Digits(minutes / 60, 2) + Digits(minutes % 60, 2); }

// Has to give the same text as the import makes from the four digits in the file: 455 minutes are
// "0735" there and "1899-12-30 07:35:00" here.
std::string Stored(int minutes) {
    return "1899-12-30 " + Digits(minutes / 60, 2) + ":" + Digits(minutes % 60, 2) + ":00";
}

// Also cuts a string that is longer than the width, so a value that must survive whole has to fit.
std::string Padded(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

// Fills words into one field: as many as fit, the rest left for the continuation line.
std::string TakeWords(std::vector<std::string>& words, std::size_t width) {
    std::string out;
    std::size_t used = 0;
    while (used < words.size()) {
        // Counts the joining blank too. In width 10, the words DCT, ABCDE and UA1 give "DCT ABCDE"
        // with 9 characters, because the third would need 13. A first word wider than the field
        // gives an empty result and stays in the list.
        const std::size_t need = out.size() + (out.empty() ? 0 : 1) + words[used].size();
        if (need > width) break;
        if (!out.empty()) out.push_back(' ');
        out += words[used++];
    }
    // The taken words leave the caller's list, so a second call carries on where this one stopped.
    words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(used));
    return out;
}

// The position in each list is also the rank that Skewed::Pick returns, so the earliest entries
// are the most used ones.
struct Vocabulary {
    std::vector<std::string> aerodromes;  // by popularity rank
    std::vector<std::string> waypoints;
    std::vector<std::string> airways;  // by popularity rank
};

Vocabulary MakeVocabulary(Random& random) {
    Vocabulary v;
    std::unordered_set<std::string> seen;
    // Repeating a letter raises its chance: a code starts with K three times as often as with M.
    static constexpr std::string_view kFirst = "SSSSSSSSKKKEELLMRTUVYZ";
    while (v.aerodromes.size() < kAerodromes) {
        std::string code(4, ' ');
        code[0] = kFirst[random.Below(kFirst.size())];
        for (std::size_t i = 1; i < 4; ++i) code[i] = random.Letter();
        // A duplicate is drawn again, so the list always reaches its full size with distinct
        // codes. The set can be shared by the three kinds, since an airway has digits and the
        // other two differ in length.
        if (seen.insert(code).second) v.aerodromes.push_back(code);
    }
    while (v.waypoints.size() < 800) {
        std::string name(5, ' ');
        for (char& c : name) c = random.Letter();
        if (seen.insert(name).second) v.waypoints.push_back(name);
    }
    while (v.airways.size() < 80) {
        std::string name = "U";
        name.push_back(random.Letter());
        // Three in ten airways draw from 1..999 and the rest from 1..99, so names have three to
        // five characters.
        name += std::to_string(1 + random.Below(random.Chance(300) ? 999 : 99));
        if (seen.insert(name).second) v.airways.push_back(name);
    }
    return v;
}

// One flight as the import stores it, and the lines that carry it.
struct Flight {
    // Texts are kept as they go into the CSV: times in the stored form, obs already in UTF-8. The
    // fixed-width line therefore gets its times and remarks as separate arguments.
    std::string desde, ate, dias, voo, tipo, dep, eobt, vel, fl, rota, dest, eet, obs;
    int depIndex = 0, destIndex = 0;
};

// Owns one open file and is not copyable, since two owners would close the same handle. Writes go
// through a 1 MiB buffer.
class Output {
  public:
    explicit Output(const std::filesystem::path& path) {
        // Binary mode keeps the bytes as given; the CR LF pairs are written explicitly by
        // CarrierWriter.
        file_ = std::fopen(path.c_str(), "wb");
        if (!file_) throw std::runtime_error("cannot write " + path.string());
        std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() {
        if (file_) std::fclose(file_);
    }
    void Write(std::string_view s) {
        if (std::fwrite(s.data(), 1, s.size(), file_) != s.size())
            throw std::runtime_error("write failed");
    }
    void Close() {
        if (std::fclose(file_) != 0) throw std::runtime_error("write failed");
        file_ = nullptr;
    }

  private:
    std::FILE* file_ = nullptr;
};

// A carrier file: lines joined by CR LF with none after the last, page headers every ~60 lines.
class CarrierWriter {
  public:
    CarrierWriter(const std::filesystem::path& path, std::string_view airline)
        : out_(path), airline_(airline) {}

    void Body(const std::string& line) {
        if (body_ % kBodyLinesPerPage == 0) Header();
        ++body_;
        Line(line);
    }
    // Whether the next body line comes after a page header.
    bool StartsPage() const { return body_ % kBodyLinesPerPage == 0; }
    void Close() { out_.Close(); }

  private:
    void Line(std::string_view line) {
        // The line end goes before each line but the first, which is how the last line stays
        // without one.
        if (any_) out_.Write("\r\n");
        any_ = true;
        out_.Write(line);
    }
    void Header() {
        ++page_;
        const std::string rule(kLineWidth, '-');
        std::string cia = "CIA: " + std::string(airline_);
        // The padding fixes the columns: the validity text starts at column 45 and the page number
        // label at column 121, whatever the length of the airline code.
        cia = Padded(cia, 44) + "INICIO DE VALIDADE: " + std::string(kValidity);
        cia = Padded(cia, 120) + "PAG.: " + std::to_string(page_);
        Line("");
        // Header text must begin before column 60, or a loader would take the line for a
        // continuation; it must also have no digit at column 4, where a flight line has its date.
        Line(std::string(47, ' ') + "RPL - PLANOS DE VOO REPETITIVOS");
        Line(std::string(47, ' ') + "Classifica\xE7\xE3o: voo");
        Line("");
        Line(cia);
        Line(rule);
        Line(
            "   DESDE  ATE    DIAS    VOO     TIPO   ADEP EOBT VEL   FL  ROTA"
            "                                DEST EET  OBSERVACOES");
        Line("   DDMMAA DDMMAA 1234567                     UTC");
        Line(rule);
        Line("");
    }

    Output out_;
    // Only a view, so the string given to the constructor must outlive the writer; Run declares it
    // just before the writer.
    std::string_view airline_;
    std::uint64_t body_ = 0;
    int page_ = 0;
    bool any_ = false;
};

// Overwrites in place, counting columns from 1. The text must end within the line, otherwise the
// line grows beyond its fixed width.
void Put(std::string& line, std::size_t from, std::string_view text) {
    line.replace(from - 1, text.size(), text);
}

// The times are passed apart from the flight, so a bad time can be written without touching the
// flight that goes to the CSV. The remarks must be the single-byte text, since UTF-8 would take
// more columns.
std::string FlightLine(const Flight& f, std::string_view eobtField, std::string_view eetField,
                       std::string_view rota, std::string_view obs) {
    std::string line(kLineWidth, ' ');
    Put(line, 4, f.desde);
    Put(line, 11, f.ate);
    Put(line, 18, f.dias);
    Put(line, 26, f.voo);
    Put(line, 34, f.tipo);
    Put(line, 41, f.dep);
    Put(line, 45, eobtField);
    Put(line, 50, f.vel);
    Put(line, 56, f.fl);
    Put(line, 60, rota);
    Put(line, 96, f.dest);
    Put(line, 100, eetField);
    Put(line, 105, obs);
    return line;
}

// Everything before column 60 stays blank, which is what marks the line as a continuation, even
// when only the remarks at column 105 hold text.
std::string Continuation(std::string_view rota, std::string_view obs) {
    std::string line(kLineWidth, ' ');
    Put(line, 60, rota);
    Put(line, 105, obs);
    return line;
}

// A whole route or remarks as the import joins them: each piece trimmed, one blank between the
// pieces that hold text.
std::string Whole(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view piece : pieces) {
        const auto first = piece.find_first_not_of(" \t");
        // A blank piece adds no separator either, so a continuation that carries only remarks
        // leaves the route without a trailing blank.
        if (first == std::string_view::npos) continue;
        piece = piece.substr(first, piece.find_last_not_of(" \t") + 1 - first);
        if (!out.empty()) out.push_back(' ');
        out.append(piece);
    }
    return out;
}

// Quotes a value only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b". Padding blanks are kept as they are.
std::string CsvField(std::string_view value) {
    if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
    std::string out = "\"";
    for (char c : value) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    return out + "\"";
}

std::string Date(Random& random) {
    // Mostly days 01..28; now and then the 30th or 31st, whose first digit is a 3.
    const int month = 1 + static_cast<int>(random.Below(12));
    int day = 1 + static_cast<int>(random.Below(28));
    // The chance is drawn before the month is tested, so February uses that draw too but keeps its
    // day of 1..28. A 31 drawn for a month of 30 days becomes 30 on the next line.
    if (random.Chance(60) && month != 2) day = 30 + static_cast<int>(random.Below(2));
    if (day == 31 && (month == 4 || month == 6 || month == 9 || month == 11)) day = 30;
    return Digits(day, 2) + Digits(month, 2) + "25";
}

// Both lists are indexed by aerodrome index and count the good flights only.
struct Counts {
    std::vector<std::int64_t> dep, dest;
};

// The texts are searched as substrings, so "216" also finds 2160 and 1216. The counts are taken
// while the rows are written, so they describe exactly the rows of the CSV.
struct Searches {
    std::string voo = "216", tipo = "B73", rota;
    std::int64_t vooRows = 0, tipoRows = 0, rotaRows = 0;
};

int Run(std::int64_t lines, std::uint64_t seed, const std::filesystem::path& out, bool csvOnly) {
    Random random(seed);
    const Vocabulary vocabulary = MakeVocabulary(random);
    const Skewed aerodromePick(vocabulary.aerodromes.size());
    const Skewed waypointPick(vocabulary.waypoints.size());
    const Skewed airwayPick(vocabulary.airways.size());
    int typeTotal = 0;
    for (const auto& t : kTypes) typeTotal += t.weight;

    const auto carriers = rpl::ImportList();
    std::vector<std::int64_t> quota(carriers.size());
    std::int64_t weightTotal = 0;
    for (const auto& c : carriers) weightTotal += CarrierWeight(c.name);
    std::int64_t assigned = 0;
    for (std::size_t i = 0; i < carriers.size(); ++i) {
        // The division rounds down, so a few lines may be left over. Ten lines over the weights
        // 20, 1 and 1 give 9, 0 and 0, with one left.
        quota[i] = lines * CarrierWeight(carriers[i].name) / weightTotal;
        assigned += quota[i];
    }
    // Hands out the remainder one by one from the first carrier on, so the quotas add up to
    // exactly the requested number; the example above ends as 10, 0 and 0.
    for (std::size_t i = 0; assigned < lines; i = (i + 1) % carriers.size(), ++assigned) ++quota[i];

    std::filesystem::create_directories(out);
    if (!csvOnly) std::filesystem::create_directories(out / "rpl");
    Output csv(out / "flights.csv");
    csv.Write(
        "linha,desde,ate,dias,voo,tipo,dep,eobt,vel,fl,rota,dest,eet,obs,rota_completa,"
        "obs_completa,hora\n");

    Counts counts{std::vector<std::int64_t>(kAerodromes), std::vector<std::int64_t>(kAerodromes)};
    Searches searches;
    // The fifth most popular airway: common enough to find rows without being the top one.
    searches.rota = vocabulary.airways[4];
    std::int64_t linha = 0;
    std::int64_t badLines = 0;
    std::int64_t continuationLines = 0;
    std::vector<Flight> pair;
    std::string row;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> routes;  // dep, dest of every row
    routes.reserve(static_cast<std::size_t>(lines));

    for (std::size_t fi = 0; fi < carriers.size(); ++fi) {
        const auto& carrier = carriers[fi];
        const std::string airline(carrier.name.substr(0, 3));
        // With csvOnly the lines are still built and sent to the null device. The page position
        // decides whether a continuation is joined, so the CSV would differ if the writer were
        // skipped.
        CarrierWriter file(
            csvOnly ? std::filesystem::path("/dev/null") : out / "rpl" / std::string(carrier.name),
            airline);
        // Two bad times in every guarded file that has flights: one eobt, one eet.
        std::int64_t badEobtAt = -1, badEetAt = -1;
        // The positions stay -1 for the other carriers and never match a row number. Both draws
        // may fall on the same flight, which then gets two bad lines before it.
        if (carrier.guard == rpl::GuardMode::kGuarded && quota[fi] > 0) {
            badEobtAt =
                static_cast<std::int64_t>(random.Below(static_cast<std::uint64_t>(quota[fi])));
            badEetAt =
                static_cast<std::int64_t>(random.Below(static_cast<std::uint64_t>(quota[fi])));
        }
        std::int64_t written = 0;
        while (written < quota[fi]) {
            Flight f;
            const AircraftType* type = &kTypes[0];
            // Walks the table and subtracts weights until the draw falls inside one. The weights
            // sum to 93, so u is 0..92: u = 22 passes the first type (20), leaves 2 and stops at
            // the second (15).
            for (int u = static_cast<int>(random.Below(static_cast<std::uint64_t>(typeTotal)));;
                 ++type) {
                if (u < type->weight) break;
                u -= type->weight;
            }
            f.voo = Padded(airline + std::to_string(1 + random.Below(9999)), 7);
            f.tipo = type->tipo;
            f.depIndex = static_cast<int>(aerodromePick.Pick(random));
            // Draws again until the two differ; the timetable counts further down add departures
            // and arrivals and would count a round trip twice.
            do {
                f.destIndex = static_cast<int>(aerodromePick.Pick(random));
            } while (f.destIndex == f.depIndex);
            f.dep = vocabulary.aerodromes[static_cast<std::size_t>(f.depIndex)];
            f.dest = vocabulary.aerodromes[static_cast<std::size_t>(f.destIndex)];
            int eetMinutes = 0;
            // Each case must give a speed of five characters and a level of three to fill its
            // field. The durations run from 20 to 779 minutes, so they stay within one day as the
            // time texts require.
            switch (type->wake) {
                case 'L':
                    f.vel = "N0170";
                    f.fl = "100";
                    eetMinutes = 20 + static_cast<int>(random.Below(120));
                    break;
                case 'H':
                    f.vel = "N0" + std::to_string(470 + random.Below(25));
                    f.fl = std::to_string(330 + 20 * random.Below(4));
                    eetMinutes = 180 + static_cast<int>(random.Below(600));
                    break;
                default:
                    f.vel = "N0" + std::to_string(400 + random.Below(60));
                    f.fl = std::to_string(250 + 10 * random.Below(14));
                    eetMinutes = 30 + static_cast<int>(random.Below(330));
            }
            // These types are in the M class, so they replace its speed and level after the
            // switch. The draws have been made by then, and the duration keeps the M range.
            if (type->tipo[0] == 'A' && type->tipo[1] == 'T') {
                f.vel = "N0270";
                f.fl = "170";
            }
            f.eet = Stored(eetMinutes);
            f.dias = "1234567";
            // The rest get each day with a chance of 70%. A day that is flown shows its own digit
            // at its own place and the others show 0, as in "1030500"; a flight with no day at all
            // is drawn again.
            if (!random.Chance(550)) {
                do {
                    f.dias = "0000000";
                    for (int d = 0; d < 7; ++d)
                        if (random.Chance(700)) f.dias[static_cast<std::size_t>(d)] = '1' + d;
                } while (f.dias == "0000000");
            }

            std::vector<std::string> route;
            if (random.Chance(400)) route.push_back("DCT");
            route.push_back(vocabulary.waypoints[waypointPick.Pick(random)]);
            for (auto legs = 1 + random.Below(4); legs > 0; --legs) {
                route.push_back(random.Chance(250) ? std::string("DCT")
                                                   : vocabulary.airways[airwayPick.Pick(random)]);
                route.push_back(vocabulary.waypoints[waypointPick.Pick(random)]);
            }
            if (random.Chance(300)) route.push_back("DCT");
            // No word is lost over the two fields. The longest route has 11 words in 61
            // characters; with words of at most 5 characters the first field takes at least 31, so
            // at most 29 are left for the second.
            const std::string rota1 = TakeWords(route, 36);
            const std::string rota2 = TakeWords(route, 36);
            f.rota = Padded(rota1, 36);

            std::string obs1;
            if (random.Chance(20)) {
                obs1 = std::string(kAccentedRemarks[random.Below(kAccentedRemarks.size())]);
            } else {
                static constexpr std::string_view kEquipment = "SDFGHIJKLORWXYZ";
                obs1 = "EQPT/";
                for (char c : kEquipment)
                    if (random.Chance(650)) obs1.push_back(c);
            }
            std::string obs2;
            if (random.Chance(450)) {
                obs2 = "PBN/A1B1";
                for (const char* p : {"C1", "D1", "O1", "S2", "T1"})
                    if (random.Chance(700)) obs2 += p;
            }
            // Padded before the conversion, so the field is 30 characters wide in both files. A
            // remark with two accented letters then takes 32 bytes in the CSV.
            const std::string obs1Field = Padded(obs1, 30);
            f.obs = Cp1252ToUtf8(obs1Field);

            // One or two validity periods of the same flight, an hour apart.
            const int eobtMinutes = 5 * static_cast<int>(random.Below(24 * 12));
            // The second period counts as a row of its own, so it is made only when the quota has
            // room for it. The chance is drawn first in any case, which keeps the sequence of
            // draws independent of the quota.
            const bool two = random.Chance(600) && written + 1 < quota[fi];
            pair.clear();
            f.desde = Date(random);
            f.ate = random.Chance(600) ? std::string("UFN   ") : Date(random);
            f.eobt = Stored(eobtMinutes);
            pair.push_back(f);
            if (two) {
                Flight g = f;
                g.desde = Date(random);
                g.ate = Date(random);
                // Wraps past midnight: 23:55 becomes 00:55.
                g.eobt = Stored((eobtMinutes + 60) % 1440);
                pair.push_back(g);
            }
            for (std::size_t k = 0; k < pair.size(); ++k) {
                const Flight& p = pair[k];
                // The flight holds its time only as stored text, so the minutes are worked out
                // again; this must match the formula used for the second period.
                const int minutes = k == 0 ? eobtMinutes : (eobtMinutes + 60) % 1440;
                // The bad line is an extra copy just before the good one. It takes a place on the
                // page and counts in badLines, but not in the quota, the CSV or the search counts.
                // Both texts fail on the minutes, 60 here and 75 in the next one.
                if (written == badEobtAt) {
                    file.Body(FlightLine(p, "2460", Hhmm(eetMinutes), rota1, obs1Field));
                    ++badLines;
                }
                if (written == badEetAt) {
                    file.Body(FlightLine(p, Hhmm(minutes), "0175", rota1, obs1Field));
                    ++badLines;
                }
                file.Body(FlightLine(p, Hhmm(minutes), Hhmm(eetMinutes), rota1, obs1Field));
                // A page header between a flight line and its continuation ends the flight for
                // the import, which then keeps the flight line's pieces alone.
                const bool continued = !rota2.empty() || !obs2.empty();
                const bool joined = continued && !file.StartsPage();
                const std::string rotaCompleta = joined ? Whole({rota1, rota2}) : Whole({rota1});
                const std::string obsCompleta = joined ? Whole({p.obs, obs2}) : Whole({p.obs});
                if (continued) {
                    file.Body(Continuation(rota2, obs2));
                    ++continuationLines;
                }
                ++written;
                ++counts.dep[static_cast<std::size_t>(p.depIndex)];
                ++counts.dest[static_cast<std::size_t>(p.destIndex)];
                routes.emplace_back(p.depIndex, p.destIndex);
                if (p.voo.find(searches.voo) != std::string::npos) ++searches.vooRows;
                if (p.tipo.find(searches.tipo) != std::string::npos) ++searches.tipoRows;
                if (p.rota.find(searches.rota) != std::string::npos) ++searches.rotaRows;

                row.clear();
                // Numbers the good flights from 1 across all carriers, without starting again for
                // a new file.
                row += std::to_string(++linha);
                for (const std::string* v :
                     {&p.desde, &p.ate, &p.dias, &p.voo, &p.tipo, &p.dep, &p.eobt, &p.vel, &p.fl,
                      &p.rota, &p.dest, &p.eet, &p.obs, &rotaCompleta, &obsCompleta}) {
                    row.push_back(',');
                    row += CsvField(*v);
                }
                // The last column, hora, stays empty: the comma ends obs_completa and nothing
                // follows it.
                row += ",\n";
                csv.Write(row);
            }
        }
        file.Close();
    }
    csv.Close();

    // Aerodromes that get a timetable are the destinations; a flight never returns to its
    // departure here, so the timetable of x holds dep(x) + dest(x) rows.
    std::vector<int> listed;
    // An aerodrome with departures but no arrivals is left out, however many rows it has.
    for (int a = 0; a < kAerodromes; ++a)
        if (counts.dest[static_cast<std::size_t>(a)] > 0) listed.push_back(a);
    auto rows = [&](int a) {
        return counts.dep[static_cast<std::size_t>(a)] + counts.dest[static_cast<std::size_t>(a)];
    };
    // Equal counts are ordered by code, so the chosen aerodromes do not depend on how the
    // library's sort treats ties.
    std::sort(listed.begin(), listed.end(), [&](int a, int b) {
        if (rows(a) != rows(b)) return rows(a) < rows(b);
        return vocabulary.aerodromes[static_cast<std::size_t>(a)] <
               vocabulary.aerodromes[static_cast<std::size_t>(b)];
    });
    const int busiest = listed.back();
    const int second = listed[listed.size() - 2];
    const int median = listed[listed.size() / 2];

    // The pair is known only after all flights are counted, which is why every route was kept
    // until now.
    std::int64_t odRows = 0;
    for (const auto& [dep, dest] : routes)
        if (dep == busiest && dest == second) ++odRows;

    Output meta(out / "meta.txt");
    auto line = [&](std::string_view key, const std::string& value) {
        meta.Write(std::string(key) + "=" + value + "\n");
    };
    const auto code = [&](int a) { return vocabulary.aerodromes[static_cast<std::size_t>(a)]; };
    line("lines", std::to_string(lines));
    line("seed", std::to_string(seed));
    line("bad_lines", std::to_string(badLines));
    line("continuation_lines", std::to_string(continuationLines));
    line("validity", std::string(kValidity));
    line("listed_aerodromes", std::to_string(listed.size()));
    line("busiest", code(busiest));
    line("busiest_rows", std::to_string(rows(busiest)));
    line("median", code(median));
    line("median_rows", std::to_string(rows(median)));
    line("od_origin", code(busiest));
    line("od_dest", code(second));
    line("od_rows", std::to_string(odRows));
    line("voo", searches.voo);
    line("voo_rows", std::to_string(searches.vooRows));
    line("tipo", searches.tipo);
    line("tipo_rows", std::to_string(searches.tipoRows));
    line("rota", searches.rota);
    line("rota_rows", std::to_string(searches.rotaRows));
    // Written last, so a file that has this key also got all the keys before it.
    line("complete", "1");
    meta.Close();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A negative start value makes a missing --lines end in the usage message; the seed may be
    // left out and is then 1.
    std::int64_t lines = -1;
    std::uint64_t seed = 1;
    std::filesystem::path out;
    bool csvOnly = false;
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view key = argv[i];
        if (key == "--csv-only") {
            csvOnly = true;
            continue;
        }
        // Every key other than --csv-only needs a value, so one at the end of the command line is
        // a usage error.
        if (i + 1 == argc) {
            usage = true;
            break;
        }
        if (key == "--lines")
            lines = std::strtoll(argv[++i], nullptr, 10);
        else if (key == "--seed")
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (key == "--out")
            out = argv[++i];
        else
            usage = true;
    }
    if (usage || lines < 0 || out.empty()) {
        std::fprintf(stderr, "usage: rpl_bench_gen --lines N --seed S --out DIR [--csv-only]\n");
        return 2;
    }
    try {
        return Run(lines, seed, out, csvOnly);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rpl_bench_gen: %s\n", e.what());
        return 1;
    }
}
