#include "core/store/route_terms.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/progress.h"
#include "core/store/columns.h"
#include "core/store/store.h"
#include "core/text/ascii.h"

namespace rpl {
namespace {

// A search that would look up more than this share of all flights reads them all instead: a
// row found by its linha costs several rows read in order.
constexpr std::int64_t kLookupShareDivisor = 5;
// The shortest piece worth a look-up: shorter ones are in too many words.
constexpr std::size_t kShortestPiece = 3;

// The word under which the words the engine may read otherwise than byte for byte are kept
// (a real word is never empty): every search takes their flights.
constexpr std::string_view kUnreadWord = "";

// The length of the well-formed UTF-8 sequence at `s[i]`, or 0. U+FFFE and U+FFFF count as
// ill-formed: the engine reads them as U+FFFD, as it reads every ill-formed sequence.
std::size_t SequenceAt(std::string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) {
        return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u;
    };
    const unsigned b = at(i);
    const auto cont = [&](std::size_t k) { return (at(k) & 0xC0u) == 0x80u; };
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return cont(i + 1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        const unsigned b1 = at(i + 1);
        if (!cont(i + 1) || !cont(i + 2)) return 0;
        if ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 > 0x9F)) return 0;
        if (b == 0xEF && b1 == 0xBF && at(i + 2) >= 0xBE) return 0;
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        const unsigned b1 = at(i + 1);
        if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
        if ((b == 0xF0 && b1 < 0x90) || (b == 0xF4 && b1 > 0x8F)) return 0;
        return 4;
    }
    return 0;
}

// The text as Folded() makes it, into `buffer` when it fits, else into `longer`; the view is valid
// as long as both.
std::optional<std::string_view> FoldedInto(std::string_view text, char* buffer, std::size_t size,
                                           std::string& longer) {
    char* out = buffer;
    if (text.size() > size) {
        longer.assign(text);
        out = longer.data();
    }
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (u != 0 && u < 0x80) {  // ASCII, the usual case
            out[i++] = ToLower(c);
            continue;
        }
        const std::size_t n = u == 0 ? 0 : SequenceAt(text, i);
        if (n == 0) return std::nullopt;
        for (std::size_t k = 0; k < n; ++k, ++i) out[i] = text[i];
    }
    return std::string_view(out, text.size());
}

// The text as LIKE compares it: ASCII letters in lower case, every other character as it is.
// Nothing when the engine would not read it character for character as written (ill-formed
// UTF-8, or a NUL, where LIKE stops).
std::optional<std::string> Folded(std::string_view text) {
    std::string out(text);
    std::string unused;
    if (!FoldedInto(text, out.data(), out.size(), unused)) return std::nullopt;
    return out;
}

std::size_t CharacterCount(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += std::max<std::size_t>(1, SequenceAt(s, i))) ++n;
    return n;
}

// The space-separated words of a text, empty ones left out.
template <typename F>
void ForEachWord(std::string_view text, F&& f) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start) f(text.substr(start, end - start));
        start = end + 1;
    }
}

// Whether the words of the cut route are the first words of the whole route, as the import
// stores them: then the whole route's words serve both searches.
bool WordsWithin(std::string_view rota, std::string_view whole) {
    const std::size_t first = rota.find_first_not_of(' ');
    if (first == std::string_view::npos) return true;
    rota = rota.substr(first, rota.find_last_not_of(' ') - first + 1);
    return whole.starts_with(rota) && (whole.size() == rota.size() || whole[rota.size()] == ' ');
}

// A word's flights: linhas ascending, each as its difference to the one before, seven bits a
// byte, the high bit set on every byte but a number's last.
struct Posting {
    std::string bytes;
    std::int64_t last = 0;
    std::int64_t count = 0;
    void Add(std::int64_t linha) {
        if (count > 0 && linha == last) return;
        auto delta = static_cast<std::uint64_t>(linha - last);
        while (delta >= 0x80) {
            bytes.push_back(static_cast<char>(0x80 | (delta & 0x7F)));
            delta >>= 7;
        }
        bytes.push_back(static_cast<char>(delta));
        last = linha;
        ++count;
    }
};

void Decode(const unsigned char* p, int size, std::vector<std::int64_t>& out) {
    std::int64_t linha = 0;
    std::uint64_t delta = 0;
    int shift = 0;
    for (int i = 0; i < size; ++i) {
        delta |= static_cast<std::uint64_t>(p[i] & 0x7F) << shift;
        if (p[i] & 0x80) {
            shift += 7;
            continue;
        }
        linha += static_cast<std::int64_t>(delta);
        out.push_back(linha);
        delta = 0;
        shift = 0;
    }
}

// The words of one text of every flight, as they are added in linha order. Millions of words
// go through Add at the import: a word already seen costs a hash and a compare, no allocation.
class WordIndex {
  public:
    WordIndex() : slots_(1024, 0) {}

    void Add(std::int64_t linha, std::string_view text) {
        // Flights often follow one another with the same route (two validity periods).
        if (text != previous_) {
            previous_.assign(text);
            words_.clear();
            ForEachWord(text, [&](std::string_view word) { words_.push_back(Find(word)); });
        }
        for (std::uint32_t w : words_) postings_[w].Add(linha);
    }
    std::size_t size() const { return postings_.size(); }
    const std::string& word(std::size_t i) const { return names_[i]; }
    const Posting& posting(std::size_t i) const { return postings_[i]; }

  private:
    // The index of the word as folded, made on first sight.
    std::uint32_t Find(std::string_view word) {
        char buffer[64];
        std::string_view key;
        std::string longer;
        if (auto folded = FoldedInto(word, buffer, sizeof buffer, longer))
            key = *folded;
        else
            key = kUnreadWord;
        std::uint64_t h = 1469598103934665603ull;
        for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const std::uint32_t slot = slots_[i];
            if (slot == 0) {
                names_.emplace_back(key);
                postings_.emplace_back();
                slots_[i] = static_cast<std::uint32_t>(names_.size());
                if (names_.size() * 2 > slots_.size()) Grow();
                return static_cast<std::uint32_t>(names_.size() - 1);
            }
            if (names_[slot - 1] == key) return slot - 1;
        }
    }
    void Grow() {
        std::vector<std::uint32_t> slots(slots_.size() * 2, 0);
        const std::size_t mask = slots.size() - 1;
        for (std::uint32_t n = 1; n <= names_.size(); ++n) {
            std::uint64_t h = 1469598103934665603ull;
            for (unsigned char c : names_[n - 1]) h = (h ^ c) * 1099511628211ull;
            std::size_t i = h & mask;
            while (slots[i] != 0) i = (i + 1) & mask;
            slots[i] = n;
        }
        slots_ = std::move(slots);
    }

    std::vector<std::uint32_t> slots_;  // 0 empty, else index + 1
    std::vector<std::string> names_;
    std::vector<Posting> postings_;
    std::string previous_;
    std::vector<std::uint32_t> words_;
};

// A statement on the store's own connection, for the blobs Store's statements do not carry.
class Raw {
  public:
    Raw(const Store& store, const char* sql) : db_(store.Handle()) {
        if (sqlite3_prepare_v2(db_, sql, -1, &st_, nullptr) != SQLITE_OK)
            throw Error(sqlite3_errmsg(db_));
    }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;
    ~Raw() { sqlite3_finalize(st_); }
    sqlite3_stmt* operator*() const { return st_; }
    bool Step() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        const std::string message = sqlite3_errmsg(db_);
        sqlite3_reset(st_);
        if (rc == SQLITE_INTERRUPT) throw Cancelled();
        throw Error(message);
    }
    void Reset() { sqlite3_reset(st_); }
    void Check(int rc) {
        if (rc != SQLITE_OK) throw Error(sqlite3_errmsg(db_));
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

}  // namespace

// The words are made on a thread of their own, so that an import that reads and stores the
// flights does not wait for them; flights reach it in batches, a few at a time in the queue.
struct RouteTermsBuilder::Index {
    static constexpr std::size_t kBatchFlights = 4096;
    static constexpr std::size_t kQueuedBatches = 8;

    struct Batch {
        std::vector<std::int64_t> linhas;
        std::string text;               // each flight's route, then its whole route
        std::vector<std::size_t> ends;  // two a flight
    };

    WordIndex words;
    std::int64_t flights = 0;
    Batch filling;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Batch> queue;
    bool done = false;
    std::thread worker{[this] { Run(); }};

    ~Index() { Finish(); }

    void Add(std::int64_t linha, std::string_view rota, std::string_view wholeRoute) {
        filling.linhas.push_back(linha);
        filling.text.append(rota);
        filling.ends.push_back(filling.text.size());
        filling.text.append(wholeRoute);
        filling.ends.push_back(filling.text.size());
        if (filling.linhas.size() == kBatchFlights) Hand();
    }

    void Hand() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return queue.size() < kQueuedBatches; });
        queue.push_back(std::move(filling));
        filling = {};
        changed.notify_all();
    }

    // Waits until every flight handed over is in the words.
    void Finish() {
        if (!worker.joinable()) return;
        if (!filling.linhas.empty()) Hand();
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        changed.notify_all();
        worker.join();
    }

    void Run() {
        for (;;) {
            Batch b;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return !queue.empty() || done; });
                if (queue.empty()) return;
                b = std::move(queue.front());
                queue.pop_front();
            }
            changed.notify_all();
            std::size_t at = 0;
            const std::string_view text = b.text;
            for (std::size_t i = 0; i < b.linhas.size(); ++i) {
                const std::string_view rota = text.substr(at, b.ends[2 * i] - at);
                const std::string_view whole =
                    text.substr(b.ends[2 * i], b.ends[2 * i + 1] - b.ends[2 * i]);
                words.Add(b.linhas[i], whole);
                if (!WordsWithin(rota, whole)) words.Add(b.linhas[i], rota);
                at = b.ends[2 * i + 1];
            }
            flights += static_cast<std::int64_t>(b.linhas.size());
        }
    }
};

RouteTermsBuilder::RouteTermsBuilder() : index_(std::make_unique<Index>()) {}
RouteTermsBuilder::~RouteTermsBuilder() = default;

void RouteTermsBuilder::Add(std::int64_t linha, std::string_view rota, std::string_view whole) {
    index_->Add(linha, rota, whole);
}

void RouteTermsBuilder::Write(Store& store) {
    index_->Finish();
    store.ExecuteScript("DELETE FROM rotas_termos; DELETE FROM rotas_termos_valido");
    Raw insert(store, "INSERT INTO rotas_termos (termo, voos, linhas) VALUES (?, ?, ?)");
    const WordIndex& words = index_->words;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words.word(i);
        const Posting& posting = words.posting(i);
        insert.Check(sqlite3_bind_text(*insert, 1, word.data(), static_cast<int>(word.size()),
                                       SQLITE_STATIC));
        insert.Check(sqlite3_bind_int64(*insert, 2, posting.count));
        // A word in too many flights for a search to look them up: its flights are never read.
        if (posting.count * kLookupShareDivisor > index_->flights)
            insert.Check(sqlite3_bind_null(*insert, 3));
        else
            insert.Check(sqlite3_bind_blob(*insert, 3, posting.bytes.data(),
                                           static_cast<int>(posting.bytes.size()), SQLITE_STATIC));
        insert.Step();
        insert.Reset();
    }
    store.ExecuteScript("INSERT INTO rotas_termos_valido (valido) VALUES (1)");
}

bool RouteTermsBuilder::Append(Store& store) {
    index_->Finish();
    const std::int64_t flights = CountFlights(store);
    const auto tooMany = [&](std::int64_t n) { return n * kLookupShareDivisor > flights; };
    // A word left without its flights for being in too many may be in few enough now.
    if (store.QueryInt("SELECT count(*) FROM rotas_termos WHERE linhas IS NULL AND voos * ? <= ?",
                       {kLookupShareDivisor, flights}) != 0)
        return false;
    Raw read(store, "SELECT voos, linhas FROM rotas_termos WHERE termo = ?");
    Raw write(store, "INSERT OR REPLACE INTO rotas_termos (termo, voos, linhas) VALUES (?, ?, ?)");
    const WordIndex& words = index_->words;
    std::vector<std::int64_t> stored;
    std::string bytes;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words.word(i);
        const Posting& added = words.posting(i);
        read.Check(
            sqlite3_bind_text(*read, 1, word.data(), static_cast<int>(word.size()), SQLITE_STATIC));
        std::int64_t count = added.count;
        bytes = added.bytes;
        if (read.Step()) {
            count += sqlite3_column_int64(*read, 0);
            const bool kept = sqlite3_column_type(*read, 1) != SQLITE_NULL;
            if (!kept && !tooMany(count)) return false;
            if (kept) {
                stored.clear();
                const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(*read, 1));
                const int size = sqlite3_column_bytes(*read, 1);
                Decode(blob, size, stored);
                std::vector<std::int64_t> first;
                Decode(reinterpret_cast<const unsigned char*>(added.bytes.data()),
                       static_cast<int>(added.bytes.size()), first);
                if (!stored.empty() && stored.back() >= first.front()) return false;
                // The first added linha as its difference to the last stored one.
                Posting joined;
                joined.bytes.assign(reinterpret_cast<const char*>(blob),
                                    static_cast<std::size_t>(size));
                joined.last = stored.empty() ? 0 : stored.back();
                joined.count = 1;
                for (std::int64_t linha : first) joined.Add(linha);
                bytes = std::move(joined.bytes);
            }
        }
        read.Reset();
        write.Check(sqlite3_bind_text(*write, 1, word.data(), static_cast<int>(word.size()),
                                      SQLITE_STATIC));
        write.Check(sqlite3_bind_int64(*write, 2, count));
        if (tooMany(count))
            write.Check(sqlite3_bind_null(*write, 3));
        else
            write.Check(sqlite3_bind_blob(*write, 3, bytes.data(), static_cast<int>(bytes.size()),
                                          SQLITE_STATIC));
        write.Step();
        write.Reset();
    }
    store.ExecuteScript(
        "DELETE FROM rotas_termos_valido; INSERT INTO rotas_termos_valido (valido) VALUES (1)");
    return true;
}

void RebuildRouteTerms(Store& store) {
    RouteTermsBuilder words;
    store.QueryEach("SELECT linha, rota, " + WholeTextSql(store, "rota_completa", "rota") +
                        " FROM cs ORDER BY linha",
                    {}, [&](std::span<const std::string_view> row) {
                        std::int64_t linha = 0;
                        std::from_chars(row[0].data(), row[0].data() + row[0].size(), linha);
                        words.Add(linha, row[1], row[2]);
                    });
    words.Write(store);
}

bool RouteTermsCurrent(const Store& store) {
    return store.QueryInt(
               "SELECT count(*) FROM sqlite_master WHERE name = 'rotas_termos_valido'") != 0 &&
           store.QueryInt("SELECT EXISTS (SELECT 1 FROM rotas_termos_valido)") != 0;
}

std::optional<std::vector<std::int64_t>> RouteCandidateLinhas(const Store& store,
                                                              std::string_view text) {
    // Each space-free piece of the text lies inside one word of every route that matches.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('%', start), text.size());
        ForEachWord(text.substr(start, end - start), [&](std::string_view piece) {
            if (CharacterCount(piece) >= kShortestPiece) pieces.emplace_back(piece);
        });
        start = end + 1;
    }
    if (pieces.empty() || !Folded(text) || !RouteTermsCurrent(store)) return std::nullopt;
    for (std::string& piece : pieces) piece = *Folded(piece);

    struct Word {
        std::string word;
        std::int64_t flights;
    };
    std::vector<Word> words;
    store.QueryEach("SELECT termo, voos FROM rotas_termos", {},
                    [&](std::span<const std::string_view> row) {
                        std::int64_t n = 0;
                        std::from_chars(row[1].data(), row[1].data() + row[1].size(), n);
                        words.push_back({std::string(row[0]), n});
                    });
    // The piece in the fewest flights narrows most; the pattern checks the others.
    std::vector<const Word*> best;
    std::int64_t bestFlights = -1;
    for (const std::string& piece : pieces) {
        std::vector<const Word*> found;
        std::int64_t flights = 0;
        for (const Word& w : words)
            if (w.word == kUnreadWord || w.word.find(piece) != std::string::npos) {
                found.push_back(&w);
                flights += w.flights;
            }
        if (bestFlights < 0 || flights < bestFlights) {
            best = std::move(found);
            bestFlights = flights;
        }
    }
    if (bestFlights * kLookupShareDivisor > CountFlights(store)) return std::nullopt;

    std::vector<std::int64_t> linhas;
    linhas.reserve(static_cast<std::size_t>(bestFlights));
    Raw read(store, "SELECT linhas FROM rotas_termos WHERE termo = ?");
    for (const Word* w : best) {
        read.Check(sqlite3_bind_text(*read, 1, w->word.data(), static_cast<int>(w->word.size()),
                                     SQLITE_STATIC));
        const bool found = read.Step();
        if (found && sqlite3_column_type(*read, 0) == SQLITE_NULL) return std::nullopt;
        if (found)
            Decode(static_cast<const unsigned char*>(sqlite3_column_blob(*read, 0)),
                   sqlite3_column_bytes(*read, 0), linhas);
        read.Reset();
    }
    if (best.size() > 1) {
        std::sort(linhas.begin(), linhas.end());
        linhas.erase(std::unique(linhas.begin(), linhas.end()), linhas.end());
    }
    return linhas;
}

std::optional<std::string> RouteCandidates(const Store& store, std::string_view text) {
    const auto linhas = RouteCandidateLinhas(store, text);
    if (!linhas) return std::nullopt;
    return JsonLinhas(*linhas);
}

std::string JsonLinhas(std::span<const std::int64_t> linhas) {
    // Sized first, then written in place: appended number by number, the list of 651,143
    // flights (10M, rota UR48) took 17 ms.
    const auto length = [](std::int64_t linha) {
        std::size_t n = linha < 0 ? 2 : 1;
        // The magnitude without negating the lowest value.
        for (std::uint64_t m = linha < 0 ? 0 - static_cast<std::uint64_t>(linha)
                                         : static_cast<std::uint64_t>(linha);
             m >= 10; m /= 10)
            ++n;
        return n;
    };
    std::size_t size = linhas.empty() ? 2 : linhas.size() + 1;
    for (const std::int64_t linha : linhas) size += length(linha);
    std::string json(size, ',');
    char* at = json.data();
    *at++ = '[';
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        if (i) ++at;
        at = std::to_chars(at, json.data() + size, linhas[i]).ptr;
    }
    json.back() = ']';
    return json;
}

}  // namespace rpl
