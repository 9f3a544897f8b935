// Store: the connection to the flight store "cs.sss" (a SQLite file) and the statements run on it.
// Every failure is an rpl::Error carrying the engine's own text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/store/result_set.h"

struct sqlite3;

namespace rpl {

class CancelFlag;

namespace detail {
class Stmt;
struct Hooks;
}  // namespace detail

struct CloseConnection {
    void operator()(sqlite3* db) const;
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;

// What a connection needs besides the flight tables before its first statement: the SQL
// functions and attached tables of the layers above the store, which give them at open (the
// flight store's whole list is core/queries/flight_store.h's). Throws rpl::Error when it cannot.
using ConnectionInit = void (*)(sqlite3* db);

// A bound parameter: user text never enters a statement's text.
using Param = std::variant<std::nullptr_t, std::int64_t, std::string>;
using Params = std::vector<Param>;

// What an engine error of a store held by another writer begins with, before the engine's
// own text: the store is locked, in the window and in every command alike.
inline constexpr std::string_view kStoreBusy =
    "outra importação ou montagem está em andamento; tente de novo";

class Store {
  public:
    // The file name the window and the CLI look for beside the executable.
    static constexpr const char* kFileName = "cs.sss";

    // Opens an existing store read-write, then runs `inits` on the connection in their order.
    // Never creates one: a missing file, a file that is not a SQLite database or one without the
    // flight tables is an error.
    static Store Open(const std::filesystem::path& path, std::span<const ConnectionInit> inits);
    // Another connection to this store's file, opened as this one was (the same inits).
    Store OpenAgain() const;
    // The same, for use by one thread only: the engine then takes no lock of the connection at
    // each call (a row of sixteen columns costs 32 lock pairs).
    Store OpenForOneThread() const;
    // Creates a new store from the schema; refuses a path that already exists.
    static void Create(const std::filesystem::path& path);
    // An empty database in memory, gone with the object: a scratch space for statements.
    static Store InMemory();

    Store(Store&&) noexcept;
    Store& operator=(Store&&) noexcept;
    ~Store();

    const std::filesystem::path& path() const { return path_; }

    // How long a statement waits for another process's lock before it fails (5 s at open).
    void SetBusyTimeout(int milliseconds);
    // While `flag` is raised, every statement fails with Cancelled, also one already running or
    // waiting for another writer's lock, so the transaction around them rolls back; nullptr
    // stops looking. The flag must outlive its use here; it may be raised from any thread.
    void SetCancel(const CancelFlag* flag);

    // While one lives the connection reads without its memory map: a page at a time, for work
    // that reads a few scattered rows, or that would leave every page it touched mapped.
    class Unmapped {
      public:
        explicit Unmapped(const Store& store);
        ~Unmapped();
        Unmapped(const Unmapped&) = delete;
        Unmapped& operator=(const Unmapped&) = delete;

      private:
        const Store& store_;
        std::int64_t size_;
    };

    // Caps the file's size in pages of this connection (a full disk, for tests).
    void SetMaxPageCount(std::int64_t pages);

    // Runs a statement and holds its whole result.
    ResultSet Query(std::string_view sql, const Params& params = {}) const;
    // Runs a statement into `into` (made anew with the statement's columns), calling `batch`
    // once the columns are there, after every few rows as they come, and at the end: a window
    // shows the rows while the engine still yields more.
    void QueryInto(std::string_view sql, const Params& params, ResultSet& into,
                   const std::function<void()>& batch) const;
    // One statement of a merged query, with its bound values.
    struct Part {
        std::string sql;
        Params params;
        // Parts come in ascending rank, and each row of a part sorts before every row of a part
        // of a higher rank: a part is first stepped once the lower ranks are done, so that a
        // later range that holds no row near its head does not keep the first rows waiting.
        std::size_t rank = 0;
    };
    // As QueryInto, for statements with the same columns whose rows each come in the order of
    // their last `keys` columns (compared as the engine's ORDER BY compares them, BINARY
    // collation): their rows go into `into` in that order, an earlier part's first on equal
    // keys, without the key columns. Each statement can then read an index in its own order
    // and none needs a sort.
    void QueryMerged(std::span<const Part> parts, int keys, ResultSet& into,
                     const std::function<void()>& batch) const;
    // The keys of rows for a sort outside the engine: per row a value, compared as the engine's
    // ORDER BY compares values (BINARY collation), then linha.
    class RowKeys {
      public:
        std::size_t size() const { return items_.size(); }
        // Adds the keys of rows that come after the ones held (their rows numbered from there).
        void Append(RowKeys&& other);
        // Room for this many keys at once.
        void Reserve(std::size_t rows) { items_.reserve(rows); }
        // The rows in the order of their keys: the row at i is the one numbered rows[i].
        std::vector<std::uint32_t> Order();
        // The keys sorted, for Merged (Order sorts them too).
        void Sort();
        // The linhas of the keys of several sorted sets in one order, a set's linha every time
        // it holds the key; `each` is called with each in turn until it returns false.
        static void Merged(std::span<const RowKeys> sets,
                           const std::function<bool(std::int64_t)>& each);
        // The same order as the sets that hold the keys: `each` gets the set of the next key
        // (its keys are taken in their sorted order).
        static void MergedSets(std::span<const RowKeys> sets,
                               const std::function<bool(std::size_t set)>& each);
        // The key at place i of the order (after Sort or Order) appended to `out` as bytes of
        // its own, for a key kept outside this set: Written compares two such keys as the set
        // compares its keys.
        void Write(std::size_t i, std::string& out) const;
        // The row numbered at place i of the order (after Sort or Order).
        std::uint32_t RowAt(std::size_t i) const { return items_[i].row; }
        // The bytes Write writes for all the keys held.
        std::size_t WrittenBytes() const { return items_.size() * sizeof(Item) + longer_.size(); }
        // A key as Write writes it, before every key of the text `text` and after every key
        // before them: a bound between the keys of two ranges.
        static std::string TextBound(std::string_view text);
        class Written;
        // The place of the first key of the order (after Sort or Order) not before `bound`.
        std::size_t FirstFrom(const Written& bound) const;
        // The same over a run of each set's sorted keys, [from[s], to[s]): `each` gets the set
        // and the key's place among the set's sorted keys.
        static void MergedRuns(std::span<const RowKeys> sets, std::span<const std::size_t> from,
                               std::span<const std::size_t> to,
                               const std::function<bool(std::size_t set, std::size_t at)>& each);
        // Where the merged order of sorted sets is cut into `pieces` runs of about as many keys:
        // for each of the pieces + 1 cuts, the place in each set where the keys after it begin
        // (the first cut all zeros, the last the sets' sizes).
        static std::vector<std::vector<std::size_t>> MergeCuts(std::span<const RowKeys> sets,
                                                               std::size_t pieces);

      private:
        friend class Store;
        struct Item {
            std::uint64_t prefix;  // a text's first eight bytes
            std::int64_t integer;  // of a text: its size
            double real;
            std::int64_t linha;
            std::uint32_t row;
            std::uint32_t rest;  // of a longer text: where its whole text is in `longer_`
            std::uint8_t rank;   // NULL, number, text, blob: the engine's order of types
            bool isInteger;
        };
        // The engine's order of two keys, each of its set (linha decides between equal ones).
        static int Compare(const RowKeys& a, const Item& x, const RowKeys& b, const Item& y);
        // The same, each with the text its longer text lies in.
        static int Compare(const Item& x, std::string_view xLonger, const Item& y,
                           std::string_view yLonger);
        // A key of the statement's column `at`, and linha from the next.
        void Add(const detail::Stmt& st, int at);

        // A value's key (its text or blob: `text`, a longer one kept in `longer`).
        static Item ItemOf(int type, std::int64_t integer, double real, std::string_view text,
                           std::string& longer);
        std::vector<Item> items_;
        std::string longer_;

      public:
        // A key as Write wrote it, read back from its bytes (which must outlive it).
        class Written {
          public:
            explicit Written(std::string_view bytes);
            // The order of the two keys, as Compare orders the keys of a set.
            static int Compare(const Written& a, const Written& b);

          private:
            friend class RowKeys;
            Item item_{};
            std::string_view longer_;
        };
    };
    // The order of rows by a value, then linha, held as little as it can be: each distinct value
    // once, and per row its linha and the value's number (about 12 bytes a row).
    class LinhaOrder {
      public:
        std::size_t size() const { return linhas_.size(); }
        // Adds the rows of another statement's run.
        void Append(LinhaOrder&& other);
        // The linhas of the rows held ordered as the engine's ORDER BY orders their values
        // (BINARY collation), then by linha; the rows held go.
        std::vector<std::int64_t> Linhas();

      private:
        friend class Store;
        std::uint32_t IdOf(std::string_view encoded);
        std::vector<std::string> values_;  // by number: the type's letter, then the bytes
        std::unordered_map<std::string, std::uint32_t> ids_;
        std::vector<std::uint32_t> valueOf_;
        std::vector<std::int64_t> linhas_;
    };
    // Runs a statement whose two columns are a value and linha (an integer), into `into`.
    void QueryLinhaOrder(std::string_view sql, const Params& params, LinhaOrder& into) const;
    // Runs a statement without ORDER BY whose last two columns are its order, an expression then
    // linha (an integer): its rows without those two go into `rows` (made anew with the columns),
    // their keys into `keys`. Sorted by the keys (ResultSet::permuteRows), they are the rows of
    // the statement ordered by the two. The engine's own sort carries every column of every row
    // through it, and spills them to disk; this sorts only the keys.
    // `expected`: about how many rows come, room made for them at once.
    void QueryKeyed(std::string_view sql, const Params& params, ResultSet& rows, RowKeys& keys,
                    std::size_t expected = 0) const;
    // The same rows and keys handed to `piece` every `pieceRows` rows as they come, and the
    // rest at the end (at least once: a statement without rows hands empty ones), so that they
    // are never held all at once; both are made anew after each.
    void QueryKeyedInPieces(std::string_view sql, const Params& params, std::size_t pieceRows,
                            const std::function<void(ResultSet& rows, RowKeys& keys)>& piece) const;
    // The keys alone of a statement whose two columns are an expression and linha (on a
    // connection running no other statement: a function of the call is made on it meanwhile).
    void QueryKeys(std::string_view sql, const Params& params, RowKeys& keys) const;
    // The same rows handed to `row` as they come, until it returns false.
    void QueryMergedEach(std::span<const Part> parts, int keys,
                         const std::function<bool(std::span<const std::string_view>)>& row) const;
    // Runs a statement and hands each row to `row` as it comes, holding none of them.
    void QueryEach(std::string_view sql, const Params& params,
                   const std::function<void(std::span<const std::string_view>)>& row) const;
    // Runs a statement and hands the first column of each row, as an integer, to `value` until it
    // returns false.
    void QueryInts(std::string_view sql, const Params& params,
                   const std::function<bool(std::int64_t)>& value) const;
    // The first column of the first row as text; empty when there is no row.
    std::string QueryText(std::string_view sql, const Params& params = {}) const;
    std::int64_t QueryInt(std::string_view sql, const Params& params = {}) const;
    // Changes when another connection commits to the store (PRAGMA data_version): work read on
    // several connections is of one state of the store if it did not change around the reads.
    std::int64_t DataVersion() const { return QueryInt("PRAGMA data_version"); }
    // Runs a statement that returns no rows; yields the number of rows changed.
    int Execute(std::string_view sql, const Params& params = {});
    // Runs several statements separated by semicolons, without parameters.
    void ExecuteScript(std::string_view sql);

    // One transaction around many writes: commits in Commit(), rolls back when left without it.
    class Transaction {
      public:
        explicit Transaction(Store& store);
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        ~Transaction();
        void Commit();

      private:
        Store& store_;
        bool open_ = true;
    };

    // A prepared statement run many times (bulk writes).
    class Prepared {
      public:
        Prepared(Store& store, std::string_view sql);
        Prepared(Prepared&&) noexcept;
        ~Prepared();
        void Bind(int index, std::string_view text);  // 1-based
        // Binds without a copy: the text must stay as it is until Run() has returned.
        void BindInPlace(int index, std::string_view text);
        void Bind(int index, std::int64_t value);
        void BindNull(int index);
        int Run();  // executes, then resets for the next run
      private:
        std::unique_ptr<detail::Stmt> statement_;
        sqlite3* db_;
    };

    // The engine's own handle, for tests and benchmarks that trace or time the engine itself.
    sqlite3* Handle() const { return db_.get(); }

  private:
    Store(std::filesystem::path path, Connection db);
    // Open with more of the engine's open flags.
    static Store OpenWith(const std::filesystem::path& path, std::span<const ConnectionInit> inits,
                          int flags);
    std::filesystem::path path_;
    Connection db_;
    std::vector<ConnectionInit> inits_;
    // On the heap, so the engine's pointer to it survives a move of the store.
    std::unique_ptr<detail::Hooks> hooks_;
    void InstallHooks();
    // QueryKeyed and QueryKeyedInPieces: room for `expected` rows made for each piece.
    void KeyedRows(std::string_view sql, const Params& params, std::size_t pieceRows,
                   std::size_t expected,
                   const std::function<void(ResultSet& rows, RowKeys& keys)>& piece) const;
};

// The loaded-flight count and the validity start, as the status bar shows them at start-up.
std::int64_t CountFlights(const Store& store);
std::string StoredValidity(const Store& store);
std::string FlightCountText(std::int64_t count);  // "Total de Vôos carregados: N"
// Empties the store on purpose, in one transaction: every flight, the validity start and the
// timetable tables (the derived tables follow through their triggers). The file, its schema and
// its indexes stay. An import never leaves a store without flights; this is the way to.
void EmptyStore(Store& store);
std::string ValidityText(std::string_view validity);  // "Inicio de validade: X"

}  // namespace rpl
