#include "core/queries/searches.h"
#include "core/queries/sorted_pass.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <exception>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <sqlite3.h>

#include "core/error.h"
#include "core/queries/ordered_fetch.h"
#include "core/queries/ordered_pieces.h"
#include "core/queries/projection.h"
#include "core/store/columns.h"
#include "core/store/derived.h"
#include "core/store/like_pattern.h"
#include "core/store/route_terms.h"
#include "core/text/ascii.h"

namespace rpl {
namespace {

constexpr std::array<GridColumn, 16> kWholeFlightLayout = {{{"dep", 40},
                                                            {"dest", 40},
                                                            {"eobt", 45},
                                                            {"eet", 45},
                                                            {"chegada", 45},
                                                            {"voo", 65},
                                                            {"tipo", 45},
                                                            {"dias", 47},
                                                            {"vel", 40},
                                                            {"fl", 30},
                                                            {"rota", 265},
                                                            {"obs", 265},
                                                            {"desde", 43},
                                                            {"ate", 43},
                                                            {"rota_completa", 400},
                                                            {"obs_completa", 400}}};
// The usual columns are the first fourteen of the whole layout.
constexpr std::span<const GridColumn> kFlightLayout(kWholeFlightLayout.data(), 14);

// What distinguishes the four variants.
struct Variant {
    const char* refusal;  // nullptr: never refused
    InputField focus;
    std::string condition;
    std::string order;
    Params params;
    SearchStatement::Narrowed narrowed = SearchStatement::Narrowed::No;
};

// A number search of three characters or more first takes the numbers the trigram index names
// and their flights through the voo index, then applies the same pattern to them: the same rows
// without reading every flight.
std::string NumberCondition(const SearchInput& in, bool trigrams, Params& params) {
    const std::string like = std::string("cs.voo LIKE ?") + kLikeEscape;
    params = {ContainsPattern(in.text)};
    const auto query = trigrams ? TrigramQuery(in.text) : std::nullopt;
    if (!query) return like;
    params.insert(params.begin(), *query);
    return fmt::format(
        "cs.voo IN (SELECT voo FROM voos WHERE id IN (SELECT rowid FROM {0} WHERE {0} MATCH ?)) "
        "AND {1}",
        kVooTrigrams, like);
}

// A route search whose text the route words narrow looks only at the flights they name (a JSON
// array of linhas), then applies its pattern to them.
std::string RouteCondition(const SearchInput& in, const std::string& wholeRoute,
                           std::optional<std::string> candidates, Params& params) {
    std::string condition =
        (in.whole ? wholeRoute : std::string("cs.rota")) + " LIKE ?" + kLikeEscape;
    params = {ContainsPattern(in.text)};
    if (!candidates) return condition;
    // Not copied: 4.5 MB at 10M flights, rota UR48.
    params.insert(params.begin(), std::move(*candidates));
    return "cs.linha IN (SELECT value FROM json_each(?)) AND " + condition;
}

// wholeRoute: the expression the route search matches with `whole`; routeCandidates: the flights
// the route words name for its text.
Variant VariantOf(const SearchInput& in, const std::string& localDeparture, bool trigrams = false,
                  const std::string& wholeRoute = {},
                  std::optional<std::string> routeCandidates = std::nullopt) {
    const std::string like = std::string(" LIKE ?") + kLikeEscape;
    switch (in.kind) {
        case SearchKind::Number: {
            Params params;
            std::string condition = NumberCondition(in, trigrams, params);
            // The trigram query goes before the pattern.
            const auto narrowed = params.size() > 1 ? SearchStatement::Narrowed::Numbers
                                                    : SearchStatement::Narrowed::No;
            return {"ERRO - Voce entrar deve com parte do voo. \nex: VRG  VSP  2160",
                    InputField::First,
                    std::move(condition),
                    in.order == NumberOrder::LocalDeparture ? localDeparture : "cs.voo, cs.eobt",
                    std::move(params),
                    narrowed};
        }
        case SearchKind::OriginDestination:
            return {"ERRO - Voce deve com ICAO de origem e destino\nex: SBCT   SBSP",
                    InputField::First,
                    "cs.dep" + like + " AND cs.dest" + like,
                    "cs.voo",
                    {LikePattern(in.text), LikePattern(in.text2)}};
        case SearchKind::Type:
            return {"ERRO - Voce deve entrar com um tipo de aeronave. \nex: 733 B73 MD",
                    InputField::First,
                    "cs.tipo" + like,
                    localDeparture,
                    {ContainsPattern(in.text)}};
        case SearchKind::Route: {
            const bool narrowed = routeCandidates.has_value();
            Params params;
            std::string condition =
                RouteCondition(in, wholeRoute, std::move(routeCandidates), params);
            return {
                nullptr,
                InputField::First,
                std::move(condition),
                "cs.voo",
                std::move(params),
                narrowed ? SearchStatement::Narrowed::RouteWords : SearchStatement::Narrowed::No};
        }
    }
    return {};
}

}  // namespace

std::optional<Refusal> CheckSearch(const SearchInput& input) {
    const Variant v = VariantOf(input, {});
    if (v.refusal == nullptr) return std::nullopt;
    const bool empty =
        input.text.empty() || (input.kind == SearchKind::OriginDestination && input.text2.empty());
    if (!empty) return std::nullopt;
    return Refusal{v.refusal, v.focus};
}

std::vector<SqlColumn> FlightColumns(const Projection& projection) {
    return {{"linha", "cs.linha"},
            {"desde", "cs.desde"},
            {"ate", "cs.ate"},
            {"dias", "cs.dias"},
            {"voo", "cs.voo"},
            {"tipo", "cs.tipo"},
            {"dep", "cs.dep"},
            {"eobt", projection.Departure()},
            {"vel", "cs.vel"},
            {"fl", "cs.fl"},
            {"rota", "cs.rota"},
            {"dest", "cs.dest"},
            {"eet", DurationSql("cs.eet")},
            {"obs", "cs.obs"},
            {"hora", "cs.hora"},
            {"chegada", projection.Arrival()}};
}

std::vector<SqlColumn> WholeColumns(const Store& store) {
    return {{"rota_completa", WholeTextSql(store, "rota_completa", "rota")},
            {"obs_completa", WholeTextSql(store, "obs_completa", "obs")}};
}

std::string SelectList(std::span<const SqlColumn> columns) {
    std::string out;
    for (const SqlColumn& c : columns)
        out += fmt::format("{}{} AS {}", out.empty() ? "" : ", ", c.expression, c.name);
    return out;
}

std::string FlightColumnsSql(const Projection& projection) {
    return SelectList(FlightColumns(projection));
}

std::string DateCondition(const Projection& projection) {
    const std::string operates = projection.OperatesByDeparture();
    return operates == "1" ? std::string() : " AND " + operates;
}

std::string WholeColumnsSql(const Store& store) { return ", " + SelectList(WholeColumns(store)); }

ResultSet RunSearch(const Store& store, const SearchInput& input, const TimeView& view) {
    ResultSet rs;
    StreamSearch(store, input, view, rs, {});
    return rs;
}

std::int64_t PartBound(std::int64_t last, std::size_t p, std::size_t parts) {
    if (p == 0) return std::numeric_limits<std::int64_t>::min();
    return last * static_cast<std::int64_t>(p) / static_cast<std::int64_t>(parts);
}

Params WithLinhas(const SearchStatement& s, std::span<const std::int64_t> some) {
    Params params{JsonLinhas(some)};
    if (!s.params.empty()) params.insert(params.end(), s.params.begin() + 1, s.params.end());
    return params;
}

std::shared_ptr<const std::vector<std::int64_t>> NarrowedLinhas(const SearchStatement& s) {
    if ((s.narrowed != SearchStatement::Narrowed::RouteWords &&
         s.narrowed != SearchStatement::Narrowed::Pair) ||
        s.params.empty() || !std::holds_alternative<std::string>(s.params.front()))
        return nullptr;
    if (s.linhas) return s.linhas;
    const std::string& list = std::get<std::string>(s.params.front());
    std::vector<std::int64_t> linhas;
    linhas.reserve(s.candidates);
    const char* at = list.data();
    const char* const end = at + list.size();
    while (at < end) {
        if (*at != '-' && (*at < '0' || *at > '9')) {
            ++at;
            continue;
        }
        std::int64_t linha = 0;
        at = std::from_chars(at, end, linha).ptr;
        linhas.push_back(linha);
    }
    return std::make_shared<const std::vector<std::int64_t>>(std::move(linhas));
}

namespace {

// A table of this many flights or more is read in parts at once.
constexpr std::int64_t kPartedTable = 100000;
constexpr unsigned kMostParts = 8;

unsigned PartCount(unsigned parts) {
    if (parts != 0) return parts;
    return std::min(kMostParts, std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

bool OthersSeeTheSame(const Store& store) {
    std::error_code ec;
    return std::filesystem::is_regular_file(store.path(), ec) &&
           sqlite3_get_autocommit(store.Handle()) != 0;
}

bool ReadInParts(const Store& store, const TimeView& view, std::size_t parts,
                 const std::function<void(const Store& reader, std::size_t part)>& read) {
    std::vector<char> done(parts, 0);
    const auto run = [&](std::size_t p) {
        try {
            Store reader = store.OpenForOneThread();
            // Page by page: through the map each part's pages would stay resident beside the
            // rows held (1M flights, tipo B73: 158-171 MB against 272-318 MB, 0.52-0.62 s against
            // 0.60-0.77 s; the busiest timetable 123 MB against 339 MB).
            const Store::Unmapped unmapped(reader);
            // Most pages a part reads it reads once: a small cache spares a page buffer's
            // allocation for each, which the CLI's threads wait on in its two malloc arenas (1M
            // flights as a whole process: the busiest pair 56 to 29 ms, rota UR48 127 to 103 ms).
            reader.ExecuteScript("PRAGMA cache_size = -64");
            const Projection mine(reader, view);
            read(reader, p);
            done[p] = 1;
        } catch (const std::exception&) {
            // This part is not there: the one statement runs instead.
        }
    };
    {
        std::vector<std::jthread> threads;
        for (std::size_t p = 1; p < parts; ++p) threads.emplace_back(run, p);
        run(0);
    }
    return std::all_of(done.begin(), done.end(), [](char d) { return d != 0; });
}

namespace {

// The linhas of the pair's flights stored in (after, upTo]: the origin's entries in the dep index
// and the destination's in the dest index, intersected, without reading the table.
std::vector<std::int64_t> PairLinhas(const Store& store, const SearchInput& in, std::int64_t after,
                                     std::int64_t upTo) {
    const auto linhas = [&](const char* column, const std::string& code) {
        std::vector<std::int64_t> out;
        // A pattern without a wildcard matches as the column's NOCASE equality does; the range
        // of linha is one of the index's own (its entries end with the rowid).
        store.QueryInts(fmt::format("SELECT linha FROM cs INDEXED BY cs_{0} WHERE {0} = ? AND "
                                    "linha > ? AND linha <= ?",
                                    column),
                        {code, after, upTo}, [&](std::int64_t linha) {
                            out.push_back(linha);
                            return true;
                        });
        // One key's entries come in linha order.
        if (!std::is_sorted(out.begin(), out.end())) std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::int64_t> from = linhas("dep", in.text), to = linhas("dest", in.text2);
    std::vector<std::int64_t> both;
    std::set_intersection(from.begin(), from.end(), to.begin(), to.end(), std::back_inserter(both));
    return both;
}

// See PairCandidates.
std::optional<std::vector<std::int64_t>> PairCandidateLinhas(const Store& store,
                                                             const SearchInput& in,
                                                             const TimeView& view, unsigned parts) {
    if (in.kind != SearchKind::OriginDestination || in.text.find('%') != std::string::npos ||
        in.text2.find('%') != std::string::npos || !HasIndex(store, "cs_dep") ||
        !HasIndex(store, "cs_dest"))
        return std::nullopt;
    const std::int64_t last = store.QueryInt("SELECT coalesce(max(linha), 0) FROM cs");
    // A large table's indexes are read in ranges at once (10M flights, the busiest pair: 1.66M
    // entries, 230 ms on one connection).
    if (parts == 0 && last >= kPartedTable) parts = PartCount(0);
    if (parts > 1 && OthersSeeTheSame(store)) {
        std::vector<std::vector<std::int64_t>> shares(parts);
        const auto bound = [&](std::size_t p) { return PartBound(last, p, parts); };
        if (ReadInParts(store, view, parts, [&](const Store& reader, std::size_t p) {
                shares[p] = PairLinhas(reader, in, bound(p), bound(p + 1));
            })) {
            std::vector<std::int64_t> all;
            for (const auto& share : shares) all.insert(all.end(), share.begin(), share.end());
            return all;
        }
    }
    // Below the lowest linha an INTEGER PRIMARY KEY takes: every flight.
    return PairLinhas(store, in, std::numeric_limits<std::int64_t>::min(), last);
}

}  // namespace

std::optional<std::string> PairCandidates(const Store& store, const SearchInput& in,
                                          const TimeView& view, unsigned parts) {
    const auto linhas = PairCandidateLinhas(store, in, view, parts);
    if (!linhas) return std::nullopt;
    return JsonLinhas(*linhas);
}

SearchStatement SearchSql(const Store& store, const SearchInput& input,
                          const Projection& projection) {
    const bool route = input.kind == SearchKind::Route && !input.text.empty();
    // The list kept beside its JSON, which the parts need not read back.
    std::shared_ptr<const std::vector<std::int64_t>> linhas;
    if (route)
        if (auto named = RouteCandidateLinhas(store, input.text))
            linhas = std::make_shared<const std::vector<std::int64_t>>(std::move(*named));
    Variant v = VariantOf(
        input, projection.Departure(), input.kind == SearchKind::Number && HasVooTrigrams(store),
        input.whole ? WholeTextSql(store, "rota_completa", "rota") : std::string(),
        linhas ? std::optional<std::string>(JsonLinhas(*linhas)) : std::nullopt);
    // linha last: ties keep the order in which the flights were stored. All flights read in the
    // order of the voo index (rows at once, no sort); a search that reads every row and keeps
    // few is faster scanned and sorted than looked up in that order row by row.
    const bool byIndex = input.kind == SearchKind::OriginDestination || IsAllFlights(input) ||
                         v.narrowed != SearchStatement::Narrowed::No;
    SearchStatement s;
    s.narrowed = v.narrowed;
    if (linhas) s.candidates = linhas->size();
    s.linhas = std::move(linhas);
    s.columns = FlightColumns(projection);
    if (input.whole)
        for (SqlColumn& c : WholeColumns(store)) s.columns.push_back(std::move(c));
    s.from = byIndex ? "cs" : "cs NOT INDEXED";
    s.condition = v.condition + DateCondition(projection);
    s.order = v.order + ", cs.linha";
    // The local departure is a time text (or NULL), without a collation.
    if (v.order == projection.Departure()) s.sortKey = v.order;
    // The type search reads every flight.
    s.parted = input.kind == SearchKind::Type;
    s.params = std::move(v.params);
    // The pattern still decides: the list only spares the reads of the other rows.
    if (auto pair = PairCandidateLinhas(store, input, projection.view(), 0)) {
        s.narrowed = SearchStatement::Narrowed::Pair;
        s.candidates = pair->size();
        s.condition = "cs.linha IN (SELECT value FROM json_each(?)) AND " + s.condition;
        s.params.insert(s.params.begin(), JsonLinhas(*pair));
        s.linhas = std::make_shared<const std::vector<std::int64_t>>(std::move(*pair));
    }
    // The type search keeps a third of all flights, by local time: read in the order of the
    // departure index range after range, its first rows come at once instead of after a sort
    // of them all.
    if (input.kind == SearchKind::Type) ReadInLocalDepartureOrder(store, projection, s);
    return s;
}

void ReadInLocalDepartureOrder(const Store& store, const Projection& projection, SearchStatement& s,
                               std::span<const std::pair<int, int>> spans) {
    if (!HasTimeOrderIndex(store, kTypeOrderIndex)) return;
    auto ranges = spans.empty() ? projection.LocalOrderRanges(DepartureKeySql())
                                : projection.LocalOrderSpans(DepartureKeySql(), spans);
    if (!ranges) return;
    // The index holds the type: without a date, whose condition reads the table's columns
    // row by row (10M, tipo B73 with a date: 2.7 s against 1.7 s from the table), the order
    // is read from the index alone.
    if (!projection.view().date && spans.empty())
        s.orderedInTurn = {DepartureKeySql(), kTypeOrderIndex,
                           *projection.LocalOrderHours(DepartureKeySql())};
    s.ordered = [ranges = std::move(*ranges), condition = s.condition,
                 params = s.params](std::string_view select) {
        std::vector<Store::Part> parts;
        for (std::size_t r = 0; r < ranges.size(); ++r)
            parts.push_back({OrderedPartSql(select, r, DepartureKeySql(), kTypeOrderIndex,
                                            ranges[r] + " AND " + condition),
                             params, r});
        return parts;
    };
}

std::string SearchStatement::Sql() const {
    return fmt::format("SELECT {} FROM {} WHERE {} ORDER BY {}", SelectList(columns), from,
                       condition, order);
}

std::vector<Store::Part> SearchStatement::Parts(std::string_view select) const {
    if (ordered) return ordered(select);
    return {{fmt::format("SELECT {} FROM {} WHERE {} ORDER BY {}", select, from, condition, order),
             params}};
}

std::string OrderedPartSql(std::string_view select, std::size_t rank, std::string_view key,
                           std::string_view index, std::string_view condition) {
    // The first range holds the rows without a key: by linha alone.
    return fmt::format(
        "SELECT {0}, {1} AS parte, {2} AS chave, cs.linha FROM cs INDEXED BY {3} WHERE {4} "
        "ORDER BY {5}cs.linha",
        select, rank, key, index, condition, rank == 0 ? std::string() : std::string(key) + ", ");
}

namespace {

// The rows of `sql` (ending with a key and linha, see Store::QueryKeyed) read in `parts` parts
// at once, part p with the values `paramsOf(p)`, into `into` and `keys` in the order of the
// parts; false, with both left as they were, when a part could not be read or another
// connection committed since `version` (PRAGMA data_version) was read: then the one statement
// runs instead.
bool KeyedInParts(const Store& store, const TimeView& view, std::int64_t version,
                  const std::string& sql, std::size_t parts,
                  const std::function<Params(std::size_t)>& paramsOf, ResultSet& into,
                  Store::RowKeys& keys) {
    std::vector<ResultSet> rows(parts);
    std::vector<Store::RowKeys> partKeys(parts);
    if (!ReadInParts(store, view, parts,
                     [&](const Store& reader, std::size_t p) {
                         reader.QueryKeyed(sql, paramsOf(p), rows[p], partKeys[p]);
                     }) ||
        store.DataVersion() != version)
        return false;
    into = std::move(rows.front());
    keys = std::move(partKeys.front());
    std::size_t total = 0;
    for (const ResultSet& r : rows) total += r.rowCount();
    // Room for all at once: grown part after part, the row index is copied again and again.
    into.reserve(total, 0);
    for (std::size_t p = 1; p < parts; ++p) {
        into.appendRows(std::move(rows[p]));
        keys.Append(std::move(partKeys[p]));
    }
    return true;
}

// The rows of a statement sorted outside the engine, on a large table read in ranges of linha
// at once; false when they cannot be.
bool KeyedInRanges(const Store& store, const SearchStatement& s, const TimeView& view,
                   const std::string& sql, unsigned parts, ResultSet& into, Store::RowKeys& keys) {
    parts = PartCount(parts);
    // A number's flights lie scattered, a page read for each; each part reads only its range of
    // linha within each number's entries of the voo index, which end with linha.
    const bool numbers = s.narrowed == SearchStatement::Narrowed::Numbers;
    if ((!s.parted && !numbers) || parts < 2 || !OthersSeeTheSame(store)) return false;
    const std::int64_t version = store.DataVersion();
    const std::int64_t last = store.QueryInt("SELECT coalesce(max(linha), 0) FROM cs");
    if (last < kPartedTable) return false;
    const std::string ranged = fmt::format("{} AND cs.linha > ?{} AND cs.linha <= ?{}", sql,
                                           s.params.size() + 1, s.params.size() + 2);
    return KeyedInParts(
        store, view, version, ranged, parts,
        [&](std::size_t p) {
            Params params = s.params;
            params.emplace_back(PartBound(last, p, parts));
            params.emplace_back(PartBound(last, p + 1, parts));
            return params;
        },
        into, keys);
}

}  // namespace

void QueryStatement(const Store& store, const SearchStatement& s, const TimeView& view,
                    ResultSet& into, const std::function<void()>& batch, unsigned parts) {
    if (!s.ordered && !s.sortKey.empty()) {
        // No rows before they are all read and in order: they come as the table holds them.
        const std::string sql = fmt::format("SELECT {}, {}, cs.linha FROM {} WHERE {}",
                                            SelectList(s.columns), s.sortKey, s.from, s.condition);
        Store::RowKeys keys;
        if (!KeyedInRanges(store, s, view, sql, parts, into, keys))
            store.QueryKeyed(sql, s.params, into, keys);
        into.permuteRows(keys.Order());
        if (batch) batch();
        return;
    }
    const std::vector<Store::Part> statements = s.Parts(SelectList(s.columns));
    if (!s.ordered)
        store.QueryInto(statements.front().sql, statements.front().params, into, batch);
    else
        store.QueryMerged(statements, kOrderedKeys, into, batch);
}

bool IsAllFlights(const SearchInput& input) {
    return input.kind == SearchKind::Route && input.text.empty();
}

namespace {

// A search that reads a few scattered rows reads them a page at a time: through the memory map
// every fault fills sixteen pages, and a fresh process unmaps all of them at its end (voo 216 at
// 1M flights, the whole CLI process: 27 ms mapped, 17 ms read).
constexpr std::int64_t kFewRows = 10000;

bool ReadsFewRows(const Store& store, const SearchStatement& s) {
    // A pair's rows lie scattered, one or two to a page: read page by page, as fast as through
    // the map, it holds only their pages (the busiest pair at 10M flights, 76,868 rows:
    // 0.60-0.77 s and 38 MB, mapped 0.65-0.66 s and 785 MB).
    if (s.narrowed == SearchStatement::Narrowed::Pair) return true;
    if (s.narrowed == SearchStatement::Narrowed::RouteWords)
        return s.candidates < static_cast<std::size_t>(kFewRows);
    // A number has about five flights.
    if (s.narrowed == SearchStatement::Narrowed::Numbers)
        return store.QueryInt(fmt::format("SELECT count(*) FROM (SELECT 1 FROM {0} WHERE {0} "
                                          "MATCH ? LIMIT ?)",
                                          kVooTrigrams),
                              {s.params.front(), kFewRows / 5}) < kFewRows / 5;
    return false;
}

// A search narrowed to this many candidate flights or more fetches them in parts at once: the
// rows lie scattered, a page read for each (1M flights, the busiest pair's 7,754 rows: the
// whole process 0.06 s on one connection, 0.04 s in eight parts).
constexpr std::size_t kPartedRows = 2048;
// The rows a part of a written search holds at once: fewer cost no time, and the twelve parts'
// rows held beside the texts are fewer (10M flights, rota UR48: 8,192 a piece 172-178 MB at the
// peak, 4,096 168-169 MB; 1M in the same time).
constexpr std::size_t kPieceRows = 4096;
// The most text a written search holds before it writes: a larger result is fetched in chunks
// (FetchInChunks), which holds a few. About a row's text tells beforehand (generated flights:
// 143 bytes, 232 with the whole route and remarks; 10M flights, rota UR48: 651,143 rows, 93 MB
// of text, 0.55 s and 169-173 MB at the peak, against 0.92 s and 177-186 MB in chunks).
constexpr std::size_t kMostText = std::size_t{128} << 20;
constexpr std::size_t kRowText = 160;
constexpr std::size_t kWholeRowText = 256;
// A written search reads on as many connections as the cores, sixteen at most: the text it
// holds is the same whatever their number, only each part's piece more (10M flights, rota UR48
// as a whole process on fifteen cores, quiet: twelve 0.31 s and 173 MB at the peak, fifteen
// 0.28 s and 179 MB; 1M 50.7 ms against 48.8 ms).
constexpr unsigned kMostWrittenParts = 16;

unsigned WrittenPartCount() {
    return std::min(kMostWrittenParts, std::max(1u, std::thread::hardware_concurrency()));
}

// A statement narrowed to a list of flights (its first value, a JSON array of linhas in
// ascending order), ordered by number and linha, as `parts` connections read it: each a share of
// the list in linha order, without a sort in the engine, each row with its key.
struct NarrowedShares {
    std::string sql;
    std::shared_ptr<const std::vector<std::int64_t>> linhas;
    std::span<const std::int64_t> Share(std::size_t p, std::size_t parts) const {
        const std::size_t n = linhas->size();
        return std::span(*linhas).subspan(n * p / parts, n * (p + 1) / parts - n * p / parts);
    }
    Params Of(const SearchStatement& s, std::span<const std::int64_t> some) const {
        return WithLinhas(s, some);
    }
    Params Of(const SearchStatement& s, std::size_t p, std::size_t parts) const {
        return Of(s, Share(p, parts));
    }
};

// Nothing where the statement cannot be read so.
std::optional<NarrowedShares> SharesOf(const Store& store, const SearchStatement& s,
                                       unsigned parts) {
    if ((s.narrowed != SearchStatement::Narrowed::RouteWords &&
         s.narrowed != SearchStatement::Narrowed::Pair) ||
        s.ordered || s.order != "cs.voo, cs.linha" || parts < 2 || !OthersSeeTheSame(store))
        return std::nullopt;
    NarrowedShares shares{fmt::format("SELECT {}, {}, cs.linha FROM {} WHERE {}",
                                      SelectList(s.columns), kFoldedNumberSql, s.from, s.condition),
                          NarrowedLinhas(s)};
    if (!shares.linhas || shares.linhas->size() < parts) return std::nullopt;
    return shares;
}

// The rows of a narrowed statement (see NarrowedShares) read in parts and put in order by their
// keys. False, with `into` left as it was, where that cannot be done or another connection
// committed since `version` was read before the statement was made.
bool NarrowedInParts(const Store& store, const SearchStatement& s, std::int64_t version,
                     const TimeView& view, unsigned parts, ResultSet& into,
                     const std::function<void()>& batch) {
    const std::optional<NarrowedShares> shares = SharesOf(store, s, parts);
    if (!shares) return false;
    ResultSet rows;
    Store::RowKeys keys;
    if (!KeyedInParts(
            store, view, version, shares->sql, parts,
            [&](std::size_t p) { return shares->Of(s, p, parts); }, rows, keys))
        return false;
    rows.permuteRows(keys.Order());
    into = std::move(rows);
    if (batch) batch();
    return true;
}

// The rows' texts of the parts (each row's text ending at `ends[p][row]` of `text[p]`, its
// place in the order of the part's sorted keys `order[p]`) written through `texts` in the
// merged order of the keys. The order is cut into pieces, each gathered on one of several
// threads while this one writes the pieces before it, a few pieces ahead at most (10M flights,
// rota UR48: 651,143 rows gathered on one thread took 80 ms besides the writes' 30 ms).
void WriteMerged(std::span<const Store::RowKeys> keys,
                 std::span<const std::vector<std::uint32_t>> order,
                 std::span<const std::string> text, std::span<const std::vector<std::size_t>> ends,
                 const RowTexts& texts, std::size_t gatheredRows) {
    gatheredRows = std::max<std::size_t>(gatheredRows, 1);
    std::size_t total = 0, bytes = 0;
    for (std::size_t p = 0; p < keys.size(); ++p) {
        total += keys[p].size();
        bytes += text[p].size();
    }
    if (total == 0) return;
    const std::size_t pieces = (total + gatheredRows - 1) / gatheredRows;
    const std::vector<std::vector<std::size_t>> cuts = Store::RowKeys::MergeCuts(keys, pieces);
    const unsigned workers = std::min<unsigned>(
        WrittenPartCount(), static_cast<unsigned>(std::min<std::size_t>(pieces, 64)));
    // A piece being gathered on each thread, and two more gathered, at most.
    WriteInJobOrder(
        pieces, workers, 2,
        [&](std::size_t k, const PutPiece& put) {
            std::string piece;
            std::size_t rows = 0;
            for (std::size_t p = 0; p < keys.size(); ++p) rows += cuts[k + 1][p] - cuts[k][p];
            piece.reserve(bytes / total * rows * 5 / 4 + 4096);
            Store::RowKeys::MergedRuns(keys, cuts[k], cuts[k + 1],
                                       [&](std::size_t p, std::size_t at) {
                                           const std::uint32_t row = order[p][at];
                                           const std::size_t from = row == 0 ? 0 : ends[p][row - 1];
                                           piece.append(text[p], from, ends[p][row] - from);
                                           return true;
                                       });
            put(std::move(piece), rows);
        },
        texts.write);
}

// The same rows made into text by `texts`: each part formats its own rows and sorts their keys
// on its own thread, and only the merge of the parts' orders and the writing are left after them
// (1M flights, rota UR48: the sort, the copies and the text had the rows wait 47 ms on one
// thread). A part reads its share a piece at a time, so that it holds a piece's rows and the
// share's text. False, with nothing written, where NarrowedInParts is false or the text grows
// past `mostText` bytes.
bool NarrowedWrittenInParts(const Store& store, const SearchStatement& s, std::int64_t version,
                            const TimeView& view, unsigned parts, const RowTexts& texts,
                            std::size_t mostText, std::size_t gatheredRows = kGatheredRows) {
    const std::optional<NarrowedShares> shares = SharesOf(store, s, parts);
    if (!shares) return false;
    std::atomic<std::size_t> held = 0;
    if (texts.holding) texts.holding();
    std::vector<Store::RowKeys> keys(parts);
    std::vector<std::vector<std::uint32_t>> order(parts);
    std::vector<std::string> text(parts);
    std::vector<std::vector<std::size_t>> ends(parts);
    if (!ReadInParts(store, view, parts,
                     [&](const Store& reader, std::size_t p) {
                         const std::span<const std::int64_t> share = shares->Share(p, parts);
                         ends[p].reserve(share.size());
                         keys[p].Reserve(share.size());
                         ResultSet rows;
                         Store::RowKeys piece;
                         for (std::size_t from = 0; from < share.size(); from += kPieceRows) {
                             // Past the most text: none of the parts goes on.
                             if (held > mostText) throw Error("texto demais para guardar");
                             const auto linhas =
                                 share.subspan(from, std::min(kPieceRows, share.size() - from));
                             reader.QueryKeyed(shares->sql, shares->Of(s, linhas), rows, piece,
                                               linhas.size());
                             const std::size_t before = text[p].size();
                             texts.format(rows, text[p], ends[p]);
                             held += text[p].size() - before;
                             keys[p].Append(std::move(piece));
                             // Room for the whole share's text, by its first piece's: grown
                             // row by row, it is copied again and again.
                             if (from == 0 && !rows.empty())
                                 text[p].reserve(text[p].size() / rows.rowCount() * share.size() *
                                                 5 / 4);
                         }
                         if (held > mostText) throw Error("texto demais para guardar");
                         order[p] = keys[p].Order();
                     }) ||
        store.DataVersion() != version)
        return false;
    WriteMerged(keys, order, text, ends, texts, gatheredRows);
    return true;
}

}  // namespace

bool FetchNarrowedInParts(const Store& store, const SearchInput& input, const TimeView& view,
                          unsigned parts, ResultSet& into, const std::function<void()>& batch) {
    const std::int64_t version = store.DataVersion();
    const Projection projection(store, view);
    return NarrowedInParts(store, SearchSql(store, input, projection), version, view, parts, into,
                           batch);
}

bool WriteNarrowedInParts(const Store& store, const SearchInput& input, const TimeView& view,
                          unsigned parts, const RowTexts& texts, std::size_t mostText,
                          std::size_t gatheredRows) {
    const std::int64_t version = store.DataVersion();
    const Projection projection(store, view);
    return NarrowedWrittenInParts(store, SearchSql(store, input, projection), version, view, parts,
                                  texts, mostText, gatheredRows);
}

namespace {

// The search's rows into `into`, or handed to `chunks` (when given) as they are read: true then.
bool Search(const Store& store, const SearchInput& input, const TimeView& view, ResultSet& into,
            const std::function<void()>& batch, const RowChunks* chunks, ChunkedFetch how = {},
            const RowTexts* texts = nullptr) {
    // Read before the statement is made, which reads the route words or the pair's indexes:
    // see NarrowedInParts.
    const std::int64_t version = store.DataVersion();
    const Projection projection(store, view);
    const SearchStatement s = SearchSql(store, input, projection);
    // Every row is written: read in parts at once, the whole result comes sooner than from the
    // type order index's ranges one after the other (1M, tipo B73: 0.45 s against 1.2 s), which
    // serve the window's first rows. Its order comes from that index an hour at a time on the
    // parts (10M: 0.3 s against 0.66 s from the table).
    if (chunks && s.parted) {
        // Written as text: the table read once and the text sorted in runs, where it can be.
        if (texts && WriteSortedInOnePass(store, s, view, *texts, how)) return true;
        SearchStatement inParts = s;
        if (!inParts.orderedInTurn) inParts.ordered = nullptr;
        if (FetchInChunks(store, inParts, view, *chunks, how)) return true;
    }
    // Formatted where they are read while their text may be held.
    if (texts && s.candidates >= kPartedRows &&
        s.candidates * (input.whole ? kWholeRowText : kRowText) <= kMostText &&
        NarrowedWrittenInParts(store, s, version, view, WrittenPartCount(), *texts, kMostText))
        return true;
    // More text than may be held: sorted in runs in a temporary file, then merged.
    if (texts && s.candidates > 2 * how.chunkRows) {
        ChunkedFetch spilled = how;
        spilled.since = version;
        if (WriteSortedInOnePass(store, s, view, *texts, spilled)) return true;
    }
    // A narrowed search written as it is read reads its order first and then its rows a chunk
    // at a time when it has more than two chunks' worth, so that it never holds them all (10M
    // flights, rota UR48: 651,143 rows, 183 MB at its peak against 403 MB held whole, 0.91 s
    // against 0.82 s); fewer are held whole and read once.
    if (chunks && s.candidates > 2 * how.chunkRows && !s.ordered && s.order == "cs.voo, cs.linha") {
        SearchStatement byNumber = s;
        byNumber.sortKey = kFoldedNumberSql;
        how.since = version;
        if (FetchInChunks(store, byNumber, view, *chunks, how)) return true;
    }
    if (s.candidates >= kPartedRows &&
        NarrowedInParts(store, s, version, view, PartCount(0), into, batch))
        return false;
    std::optional<Store::Unmapped> unmapped;
    if (ReadsFewRows(store, s)) unmapped.emplace(store);
    QueryStatement(store, s, view, into, batch);
    return false;
}

}  // namespace

void StreamSearch(const Store& store, const SearchInput& input, const TimeView& view,
                  ResultSet& into, const std::function<void()>& batch) {
    Search(store, input, view, into, batch, nullptr);
}

void SearchInChunks(const Store& store, const SearchInput& input, const TimeView& view,
                    const RowChunks& chunks, ChunkedFetch how, const RowTexts* texts) {
    ResultSet rows;
    if (!Search(store, input, view, rows, {}, &chunks, how, texts)) chunks(rows);
}

std::optional<WholeTexts> WholeTextsOf(const Store& store, std::int64_t linha) {
    const ResultSet rows = store.Query(fmt::format("SELECT {}, {} FROM cs WHERE linha = ?",
                                                   WholeTextSql(store, "rota_completa", "rota"),
                                                   WholeTextSql(store, "obs_completa", "obs")),
                                       {linha});
    if (rows.empty()) return std::nullopt;
    return WholeTexts{std::string(rows.value(0, 0)), std::string(rows.value(0, 1))};
}

std::optional<WholeTexts> WholeTextsBeyondCut(const Store& store, std::int64_t linha,
                                              std::string_view rota, std::string_view obs) {
    const auto trimmedSize = [](std::string_view s) {
        const auto first = s.find_first_not_of(' ');
        return first == std::string_view::npos ? 0 : s.find_last_not_of(' ') - first + 1;
    };
    auto whole = WholeTextsOf(store, linha);
    if (!whole ||
        (whole->rota.size() <= trimmedSize(rota) && whole->obs.size() <= trimmedSize(obs)))
        return std::nullopt;
    return whole;
}

std::span<const GridColumn> FlightLayout(bool whole) {
    return whole ? std::span<const GridColumn>(kWholeFlightLayout) : kFlightLayout;
}

std::string FoundText(std::size_t rows) {
    return fmt::format("Número de vôos encontrados: {}", rows);
}

}  // namespace rpl
