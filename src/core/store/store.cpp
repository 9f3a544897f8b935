#include "core/store/store.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <numeric>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "core/error.h"
#include "core/files/store_files.h"
#include "core/log.h"
#include "core/progress.h"
#include "core/store/derived.h"
#include "core/store/schema.h"
#include "core/text/ascii.h"

namespace rpl {
namespace {
// A short lock by another process waits instead of failing at once.
constexpr int kBusyTimeoutMs = 5000;

// The engine's text, with what it means to the user when the store is held by another writer:
// "database is locked" alone does not say what to do.
Error EngineError(int rc, const std::string& text) {
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        return Error(fmt::format("{} ({})", kStoreBusy, text));
    return Error(text);
}

// Runs statements without parameters; throws the engine's text.
void Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_INTERRUPT) {
        sqlite3_free(message);
        throw Cancelled();
    }
    if (rc != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw EngineError(rc, text);
    }
}

// A connection; its error text when it cannot be had. Every connection takes URI file names,
// as the attached aerodrome table needs; a plain path that begins with "file:" stays a path.
Connection Connect(const std::filesystem::path& path, int flags) {
    // The engine's count of the memory it holds takes a lock of the whole process at every
    // allocation, which connections reading at once on threads of their own wait on; nothing
    // here reads the count. Set before the engine's first use (later it is refused, harmlessly).
    static const int counted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    static_cast<void>(counted);
    std::string name = path.string();
    if (!(flags & SQLITE_OPEN_URI) && name.starts_with("file:")) name = "./" + name;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_URI, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) throw EngineError(rc, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    return db;
}

// Readers in other processes keep seeing the last committed flights while an import writes,
// and a killed import leaves the store as it was. The mode stays with the file.
void UseWriteAheadLog(sqlite3* db) {
    try {
        Exec(db, "PRAGMA journal_mode = WAL");
        Exec(db, "PRAGMA synchronous = NORMAL");
    } catch (const Error&) {
        // A read-only file keeps its mode; reading works all the same.
    }
}
}  // namespace

namespace detail {

// What the engine's progress and busy handlers look at: the caller's cancel flag.
struct Hooks {
    // Set by the work's own thread, read also by a window's thread paging through the result.
    std::atomic<const CancelFlag*> cancel = nullptr;
    int busyMs = kBusyTimeoutMs;
};

bool Raised(const Hooks& hooks) {
    const CancelFlag* flag = hooks.cancel.load();
    return flag != nullptr && flag->raised();
}

// A prepared statement: text binds with or without a copy, rows read in place.
class Stmt {
  public:
    Stmt(sqlite3* db, std::string_view sql, Hooks* hooks = nullptr) : db_(db), hooks_(hooks) {
        const int rc =
            sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &st_, nullptr);
        if (rc != SQLITE_OK) throw EngineError(rc, sqlite3_errmsg(db));
        if (log::On()) started_ = std::chrono::steady_clock::now();
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    ~Stmt() {
        if (log::On()) Log();
        sqlite3_finalize(st_);
    }

    void BindText(int index, std::string_view text, bool copy = true) {
        Check(sqlite3_bind_text(st_, index, text.data(), static_cast<int>(text.size()),
                                copy ? SQLITE_TRANSIENT : SQLITE_STATIC));
    }
    void BindInt(int index, std::int64_t v) { Check(sqlite3_bind_int64(st_, index, v)); }
    void BindNull(int index) { Check(sqlite3_bind_null(st_, index)); }
    void BindAll(const Params& params) {
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int index = static_cast<int>(i + 1);
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::nullptr_t>)
                        BindNull(index);
                    else if constexpr (std::is_same_v<T, std::int64_t>)
                        BindInt(index, v);
                    else
                        BindText(index, v);
                },
                params[i]);
        }
    }
    // True while a row is there; throws the engine's text on an error.
    bool Step() {
        // Short statements never reach the progress handler: the flag is looked at here too.
        const bool cancelled = hooks_ && Raised(*hooks_);
        const int rc = cancelled ? SQLITE_INTERRUPT : sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        const std::string message = sqlite3_errmsg(db_);
        sqlite3_reset(st_);
        // A wait for another writer's lock that the flag ended is a cancel too.
        if (rc == SQLITE_INTERRUPT || (rc == SQLITE_BUSY && hooks_ && Raised(*hooks_)))
            throw Cancelled();
        throw EngineError(rc, message);
    }
    void Reset() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    int Columns() const { return sqlite3_column_count(st_); }
    std::string_view Name(int i) const { return sqlite3_column_name(st_, i); }
    // The engine's text of a value, without its conversions where they cost: a text that a
    // function made is copied again to end it with a zero, and an integer as text takes an
    // allocation, at every row (1M flights, rota UR48: a sixth of the reading threads' time).
    // The text's own bytes and the integer's digits are the same. The value is taken once: each
    // column call takes and leaves the connection's lock.
    std::string_view Text(int i) const {
        sqlite3_value* const value = sqlite3_column_value(st_, i);
        const int type = sqlite3_value_type(value);
        if (type == SQLITE_NULL) return {};
        if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
            const auto* data = static_cast<const char*>(sqlite3_value_blob(value));
            return data ? std::string_view(data,
                                           static_cast<std::size_t>(sqlite3_value_bytes(value)))
                        : std::string_view{};
        }
        if (type == SQLITE_INTEGER) {
            // All columns' room at once: grown, it would move the texts given before.
            if (digits_.empty()) digits_.resize(static_cast<std::size_t>(Columns()));
            char* const at = digits_[static_cast<std::size_t>(i)].data();
            return {at, static_cast<std::size_t>(
                            std::to_chars(at, at + 20, sqlite3_value_int64(value)).ptr - at)};
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
        return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(st_, i)))
                    : std::string_view{};
    }
    std::int64_t Int(int i) const { return sqlite3_column_int64(st_, i); }
    double Double(int i) const { return sqlite3_column_double(st_, i); }
    int Type(int i) const { return sqlite3_column_type(st_, i); }
    // The engine's order of two values of column i (NULL, numbers, texts, blobs; BINARY).
    int Compare(int i, const Stmt& other) const {
        const auto rank = [](int type) {
            return type == SQLITE_NULL ? 0 : type == SQLITE_TEXT ? 2 : type == SQLITE_BLOB ? 3 : 1;
        };
        const int a = rank(sqlite3_column_type(st_, i)),
                  b = rank(sqlite3_column_type(other.st_, i));
        if (a != b || a == 0) return a < b ? -1 : a > b ? 1 : 0;
        if (a == 1) {
            const double x = sqlite3_column_double(st_, i), y = sqlite3_column_double(other.st_, i);
            if (sqlite3_column_type(st_, i) == SQLITE_INTEGER &&
                sqlite3_column_type(other.st_, i) == SQLITE_INTEGER) {
                const std::int64_t p = Int(i), q = other.Int(i);
                return p < q ? -1 : p > q ? 1 : 0;
            }
            return x < y ? -1 : x > y ? 1 : 0;
        }
        const std::string_view x = a == 2 ? Text(i) : Blob(i),
                               y = a == 2 ? other.Text(i) : other.Blob(i);
        const int c = x.compare(y);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    std::string_view Blob(int i) const {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(st_, i));
        return data ? std::string_view(data, static_cast<std::size_t>(sqlite3_column_bytes(st_, i)))
                    : std::string_view{};
    }

  private:
    void Check(int rc) {
        if (rc != SQLITE_OK) throw Error(sqlite3_errmsg(db_));
    }
    // The log's line for a query (SELECT or WITH; not the pragmas, nor an import's insert, one a
    // row): its time from its preparation to its end, and its text with the values bound, on one
    // line.
    void Log() const {
        if (started_ == std::chrono::steady_clock::time_point()) return;
        const std::string_view sql = sqlite3_sql(st_);
        const std::string_view head =
            sql.substr(std::min(sql.find_first_not_of(" \t\r\n("), sql.size()), 4);
        if (!EqualsNoCase(head, "SELE") && !EqualsNoCase(head, "WITH")) return;
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_)
                .count();
        char* expanded = sqlite3_expanded_sql(st_);
        std::string text;
        for (const char* c = expanded ? expanded : sql.data(); *c; ++c) {
            const bool blank = *c == ' ' || *c == '\n' || *c == '\r' || *c == '\t';
            if (!blank)
                text.push_back(*c);
            else if (!text.empty() && text.back() != ' ')
                text.push_back(' ');
        }
        sqlite3_free(expanded);
        log::Write(log::Topic::kSql, fmt::format("sql: {:.3f} ms: {}", ms, text));
    }
    sqlite3* db_;
    Hooks* hooks_;
    sqlite3_stmt* st_ = nullptr;
    std::chrono::steady_clock::time_point started_;  // set when the log is on
    // Column i's integer as text, until the next row.
    mutable std::vector<std::array<char, 20>> digits_;
};

}  // namespace detail

void CloseConnection::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

Store::Store(std::filesystem::path path, Connection db)
    : path_(std::move(path)), db_(std::move(db)), hooks_(std::make_unique<detail::Hooks>()) {}
Store::Store(Store&&) noexcept = default;
Store& Store::operator=(Store&&) noexcept = default;
Store::~Store() = default;

namespace {

// The store's file as an SQLite URI that reads it as it stands, without the write-ahead log's
// shared-memory file beside it.
std::string ImmutableUri(const std::filesystem::path& path) {
    std::string uri = "file:";
    for (unsigned char c : std::filesystem::absolute(path).string()) {
        if (IsLetterOrDigit(static_cast<char>(c)) || c == '/' || c == '-' || c == '_' || c == '.' ||
            c == '~')
            uri.push_back(static_cast<char>(c));
        else
            uri += fmt::format("%{:02X}", c);
    }
    return uri + "?immutable=1";
}

// Whether the store's folder refuses the shared-memory file a store in WAL mode needs: read-only
// media, a folder the user cannot write, an immutable folder.
bool FolderRefusesSharedMemory(const std::filesystem::path& path) {
    const std::string shm = path.string() + "-shm";
    const int fd = ::open(shm.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(shm.c_str());
        return false;
    }
    return errno == EACCES || errno == EPERM || errno == EROFS;
}

}  // namespace

Store Store::Open(const std::filesystem::path& path, std::span<const ConnectionInit> inits) {
    return OpenWith(path, inits, 0);
}

Store Store::OpenWith(const std::filesystem::path& path, std::span<const ConnectionInit> inits,
                      int flags) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw Error(fmt::format("Arquivo de dados não encontrado: {}", path.string()));
    RememberStoreFiles(path);
    Connection db;
    std::int64_t tables = 0;
    const auto connect = [&](const std::string& name, int flags) {
        db = Connect(name, flags);
        sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
        // Opening is lazy in SQLite: read the schema now so a damaged or foreign file fails here.
        detail::Stmt check(db.get(),
                           "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                           "name IN ('cs', 'efetivacao')");
        tables = check.Step() ? check.Int(0) : 0;
    };
    try {
        connect(path.string(), SQLITE_OPEN_READWRITE | flags);
    } catch (const Error& e) {
        const int readable = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const int readError = errno;
        if (readable < 0)
            throw Error(fmt::format("Não foi possível ler o arquivo de dados {}: {}", path.string(),
                                    std::strerror(readError)));
        ::close(readable);
        if (!FolderRefusesSharedMemory(path))
            throw Error(fmt::format("Arquivo de dados inválido ({}): {}", path.string(), e.what()));
        // Searches still work: the store is read as it stands, and every write is refused.
        try {
            connect(ImmutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | flags);
        } catch (const Error& again) {
            throw Error(fmt::format(
                "Arquivo de dados inválido ({}): {} (a pasta do arquivo não permite gravar)",
                path.string(), again.what()));
        }
    }
    if (tables != 2)
        throw Error(fmt::format("Arquivo de dados inválido ({}): faltam as tabelas cs e efetivacao",
                                path.string()));
    for (const ConnectionInit init : inits) init(db.get());
    // A result in the order of an index reads the table at scattered places: through a map of
    // the file that costs no read call per page (a third more time without it at 1M flights).
    Exec(db.get(), "PRAGMA mmap_size = 1073741824");
    Store store(path, std::move(db));
    store.inits_.assign(inits.begin(), inits.end());
    return store;
}

Store Store::OpenAgain() const { return Open(path_, inits_); }

Store Store::OpenForOneThread() const { return OpenWith(path_, inits_, SQLITE_OPEN_NOMUTEX); }

Store Store::InMemory() {
    return Store(":memory:", Connect(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
}

void Store::Create(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec) || std::filesystem::is_symlink(path, ec))
        throw Error(fmt::format("O arquivo já existe: {}", path.string()));
    try {
        Connection db = Connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        Exec(db.get(), "BEGIN");
        try {
            Exec(db.get(), std::string(kSchemaSql).c_str());
            Exec(db.get(), "COMMIT");
        } catch (...) {
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        UseWriteAheadLog(db.get());
    } catch (const Error& e) {
        std::filesystem::remove(path, ec);
        throw Error(fmt::format("Não foi possível criar {}: {}", path.string(), e.what()));
    }
}

void Store::SetBusyTimeout(int milliseconds) {
    hooks_->busyMs = milliseconds;
    InstallHooks();
}

void Store::SetCancel(const CancelFlag* flag) {
    hooks_->cancel = flag;
    InstallHooks();
}

void Store::InstallHooks() {
    if (hooks_->cancel.load() == nullptr) {
        sqlite3_busy_timeout(db_.get(), hooks_->busyMs);
        sqlite3_progress_handler(db_.get(), 0, nullptr, nullptr);
        return;
    }
    // The wait for another writer's lock ends early once the flag is raised.
    sqlite3_busy_handler(
        db_.get(),
        [](void* data, int count) {
            const auto* hooks = static_cast<const detail::Hooks*>(data);
            constexpr int kStepMs = 10;
            if (detail::Raised(*hooks) || count * kStepMs >= hooks->busyMs) return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
            return 1;
        },
        hooks_.get());
    // Every so many engine steps (a few milliseconds of work), so a statement already running
    // stops too.
    constexpr int kSteps = 100000;
    sqlite3_progress_handler(
        db_.get(), kSteps,
        [](void* data) { return detail::Raised(*static_cast<const detail::Hooks*>(data)) ? 1 : 0; },
        hooks_.get());
}

Store::Unmapped::Unmapped(const Store& store)
    : store_(store), size_(store.QueryInt("PRAGMA mmap_size")) {
    store_.Query("PRAGMA mmap_size = 0");
}

Store::Unmapped::~Unmapped() {
    try {
        store_.Query(fmt::format("PRAGMA mmap_size = {}", size_));
    } catch (...) {
        // Reading goes on without the map: slower for large results, never wrong.
    }
}

void Store::SetMaxPageCount(std::int64_t pages) {
    ExecuteScript("PRAGMA max_page_count = " + std::to_string(pages));
}

ResultSet Store::Query(std::string_view sql, const Params& params) const {
    ResultSet rs;
    QueryInto(sql, params, rs, {});
    return rs;
}

void Store::QueryInto(std::string_view sql, const Params& params, ResultSet& into,
                      const std::function<void()>& batch) const {
    // Often enough for a screenful at once, seldom enough to cost nothing per row.
    constexpr std::size_t kBatchRows = 64;
    detail::Stmt st(db_.get(), sql, hooks_.get());
    st.BindAll(params);
    const int n = st.Columns();
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) names.emplace_back(st.Name(i));
    into = ResultSet(std::move(names));
    if (batch) batch();
    std::vector<std::string_view> cells(static_cast<std::size_t>(n));
    while (st.Step()) {
        for (int i = 0; i < n; ++i) cells[static_cast<std::size_t>(i)] = st.Text(i);
        into.appendRow(cells);
        if (batch && into.rowCount() % kBatchRows == 0) batch();
    }
    if (batch) batch();
}

namespace {

// Statements whose rows each come in the order of their last `keys` columns, stepped together:
// the next row is the least of their current ones.
class Merge {
  public:
    Merge(sqlite3* db, detail::Hooks* hooks, std::span<const Store::Part> parts, int keys)
        : keys_(keys) {
        for (const Store::Part& part : parts) {
            if (!ranks_.empty() && part.rank < ranks_.back())
                throw Error("consulta em partes fora da ordem");
            ranks_.push_back(part.rank);
            st_.push_back(std::make_unique<detail::Stmt>(db, part.sql, hooks));
            st_.back()->BindAll(part.params);
            const int columns = st_.back()->Columns() - keys;
            if (columns < 0 || (n_ >= 0 && columns != n_))
                throw Error("consulta em partes com colunas diferentes");
            n_ = columns;
        }
        cells_.resize(static_cast<std::size_t>(std::max(n_, 0)));
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < n_; ++i) names.emplace_back(st_.front()->Name(i));
        return names;
    }
    // The next row's cells without the keys, valid until the next call; nullptr at the end.
    const std::vector<std::string_view>* Next() {
        if (!started_) {
            started_ = true;
        } else if (!st_[live_[last_]]->Step()) {
            live_.erase(live_.begin() + static_cast<std::ptrdiff_t>(last_));
        }
        // The next rank's parts begin once the ones before have no row left.
        while (live_.empty() && next_ < st_.size()) {
            const std::size_t rank = ranks_[next_];
            for (; next_ < st_.size() && ranks_[next_] == rank; ++next_)
                if (st_[next_]->Step()) live_.push_back(next_);
        }
        if (live_.empty()) return nullptr;
        // Few parts: the least key by a look at each.
        last_ = 0;
        for (std::size_t j = 1; j < live_.size(); ++j) {
            const detail::Stmt &a = *st_[live_[j]], &b = *st_[live_[last_]];
            int c = 0;
            for (int k = n_; k < n_ + keys_ && c == 0; ++k) c = a.Compare(k, b);
            if (c < 0) last_ = j;
        }
        const detail::Stmt& row = *st_[live_[last_]];
        for (int i = 0; i < n_; ++i) cells_[static_cast<std::size_t>(i)] = row.Text(i);
        return &cells_;
    }

  private:
    int keys_, n_ = -1;
    std::vector<std::unique_ptr<detail::Stmt>> st_;
    std::vector<std::size_t> ranks_;
    std::size_t next_ = 0;           // the first part not yet begun
    std::vector<std::size_t> live_;  // the parts with a row at hand, in their order
    std::size_t last_ = 0;
    bool started_ = false;
    std::vector<std::string_view> cells_;
};

}  // namespace

void Store::QueryMerged(std::span<const Part> parts, int keys, ResultSet& into,
                        const std::function<void()>& batch) const {
    constexpr std::size_t kBatchRows = 64;
    Merge merge(db_.get(), hooks_.get(), parts, keys);
    into = ResultSet(merge.Names());
    if (batch) batch();
    while (const auto* cells = merge.Next()) {
        into.appendRow(*cells);
        if (batch && into.rowCount() % kBatchRows == 0) batch();
    }
    if (batch) batch();
}

void Store::RowKeys::Add(const detail::Stmt& st, int at) {
    // The type before the text: reading a number as text converts it.
    const int type = st.Type(at);
    const bool bytes = type == SQLITE_TEXT || type == SQLITE_BLOB;
    Item item = ItemOf(type, type == SQLITE_INTEGER ? st.Int(at) : 0,
                       type == SQLITE_FLOAT ? st.Double(at) : 0.0,
                       bytes ? st.Text(at) : std::string_view(), longer_);
    item.row = static_cast<std::uint32_t>(items_.size());
    item.linha = st.Int(at + 1);
    items_.push_back(item);
}

void Store::QueryKeyed(std::string_view sql, const Params& params, ResultSet& rows, RowKeys& keys,
                       std::size_t expected) const {
    KeyedRows(sql, params, SIZE_MAX, expected, [&](ResultSet& r, RowKeys& k) {
        rows = std::move(r);
        keys = std::move(k);
    });
}

void Store::QueryKeyedInPieces(
    std::string_view sql, const Params& params, std::size_t pieceRows,
    const std::function<void(ResultSet& rows, RowKeys& keys)>& piece) const {
    KeyedRows(sql, params, std::max<std::size_t>(pieceRows, 1), pieceRows, piece);
}

void Store::KeyedRows(std::string_view sql, const Params& params, std::size_t pieceRows,
                      std::size_t expected,
                      const std::function<void(ResultSet& rows, RowKeys& keys)>& piece) const {
    detail::Stmt st(db_.get(), sql, hooks_.get());
    st.BindAll(params);
    const int n = st.Columns() - 2;
    if (n < 0) throw Error("consulta ordenada sem as colunas da ordem");
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.emplace_back(st.Name(i));
    ResultSet rows;
    RowKeys keys;
    const auto fresh = [&] {
        rows = ResultSet(names);
        keys = RowKeys();
        if (expected != 0) {
            rows.reserve(expected, 0);
            keys.items_.reserve(expected);
        }
    };
    fresh();
    bool handed = false;
    std::vector<std::string_view> cells(static_cast<std::size_t>(n));
    while (st.Step()) {
        for (int c = 0; c < n; ++c) cells[static_cast<std::size_t>(c)] = st.Text(c);
        rows.appendRow(cells);
        keys.Add(st, n);
        if (rows.rowCount() == pieceRows) {
            piece(rows, keys);
            handed = true;
            fresh();
        }
    }
    if (!rows.empty() || !handed) piece(rows, keys);
}

void Store::QueryKeys(std::string_view sql, const Params& params, RowKeys& keys) const {
    keys = RowKeys();
    // Each row's two values go to a function of this call inside the engine's one step: no row
    // of results, and no call that takes the connection's lock per value (all flights at 1M in
    // eight parts: the first keys after 0.09 s against 0.11 s).
    const auto keep = [](sqlite3_context* ctx, int, sqlite3_value** argv) {
        auto& into = *static_cast<RowKeys*>(sqlite3_user_data(ctx));
        try {
            const int type = sqlite3_value_type(argv[0]);
            std::string_view text;
            if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
                // The type before the text: reading a number as text converts it.
                const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
                if (data != nullptr)
                    text = {data, static_cast<std::size_t>(sqlite3_value_bytes(argv[0]))};
            }
            RowKeys::Item item = RowKeys::ItemOf(
                type, type == SQLITE_INTEGER ? sqlite3_value_int64(argv[0]) : 0,
                type == SQLITE_FLOAT ? sqlite3_value_double(argv[0]) : 0.0, text, into.longer_);
            item.row = static_cast<std::uint32_t>(into.items_.size());
            item.linha = sqlite3_value_int64(argv[1]);
            into.items_.push_back(item);
            sqlite3_result_int(ctx, 1);
        } catch (const std::bad_alloc&) {
            sqlite3_result_error_nomem(ctx);
        }
    };
    constexpr const char* kKeep = "rpl_guarda_chave";
    if (sqlite3_create_function(db_.get(), kKeep, 2, SQLITE_UTF8, &keys, keep, nullptr, nullptr) !=
        SQLITE_OK)
        throw Error(sqlite3_errmsg(db_.get()));
    struct Unregister {
        sqlite3* db;
        ~Unregister() {
            sqlite3_create_function(db, kKeep, 2, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
        }
    } unregister{db_.get()};
    detail::Stmt st(db_.get(),
                    fmt::format("WITH chaves(chave, linha) AS ({}) SELECT count({}(chave, linha)) "
                                "FROM chaves",
                                sql, kKeep),
                    hooks_.get());
    st.BindAll(params);
    while (st.Step()) {
    }
}

Store::RowKeys::Item Store::RowKeys::ItemOf(int type, std::int64_t integer, double real,
                                            std::string_view text, std::string& longer) {
    Item item{};
    item.rank = type == SQLITE_NULL ? 0 : type == SQLITE_TEXT ? 2 : type == SQLITE_BLOB ? 3 : 1;
    item.isInteger = type == SQLITE_INTEGER;
    if (type == SQLITE_INTEGER) item.integer = integer;
    if (type == SQLITE_FLOAT) item.real = real;
    if (item.rank >= 2) {
        for (std::size_t i = 0; i < 8; ++i)
            item.prefix =
                item.prefix << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
        item.integer = static_cast<std::int64_t>(text.size());
        if (text.size() > 8) {
            item.rest = static_cast<std::uint32_t>(longer.size());
            longer.append(text);
        }
    }
    return item;
}

void Store::QueryLinhaOrder(std::string_view sql, const Params& params, LinhaOrder& into) const {
    detail::Stmt st(db_.get(), sql, hooks_.get());
    st.BindAll(params);
    if (st.Columns() != 2) throw Error("consulta de ordem sem o valor e a linha");
    std::string encoded;
    while (st.Step()) {
        const int type = st.Type(0);
        encoded.clear();
        const auto put = [&](auto number, char letter) {
            encoded.push_back(letter);
            encoded.append(reinterpret_cast<const char*>(&number), sizeof number);
        };
        if (type == SQLITE_INTEGER) {
            put(st.Int(0), 'i');
        } else if (type == SQLITE_FLOAT) {
            // A whole real equals the integer of its value in the engine's order: one value.
            const double r = st.Double(0);
            if (r >= -9223372036854775808.0 && r < 9223372036854775808.0 && r == std::trunc(r))
                put(static_cast<std::int64_t>(r), 'i');
            else
                put(r, 'r');
        } else if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
            encoded.push_back(type == SQLITE_TEXT ? 't' : 'b');
            encoded.append(type == SQLITE_TEXT ? st.Text(0) : st.Blob(0));
        } else {
            encoded.push_back('n');
        }
        into.valueOf_.push_back(into.IdOf(encoded));
        into.linhas_.push_back(st.Int(1));
    }
}

std::uint32_t Store::LinhaOrder::IdOf(std::string_view encoded) {
    // Most rows share a value with the row before (a time of day: 1,440 values).
    if (!valueOf_.empty() && values_[valueOf_.back()] == encoded) return valueOf_.back();
    const auto [at, added] =
        ids_.try_emplace(std::string(encoded), static_cast<std::uint32_t>(values_.size()));
    if (added) values_.emplace_back(encoded);
    return at->second;
}

void Store::LinhaOrder::Append(LinhaOrder&& other) {
    std::vector<std::uint32_t> mine(other.values_.size());
    for (std::size_t v = 0; v < other.values_.size(); ++v) {
        const auto [at, added] =
            ids_.try_emplace(other.values_[v], static_cast<std::uint32_t>(values_.size()));
        if (added) values_.push_back(other.values_[v]);
        mine[v] = at->second;
    }
    for (const std::uint32_t v : other.valueOf_) valueOf_.push_back(mine[v]);
    linhas_.insert(linhas_.end(), other.linhas_.begin(), other.linhas_.end());
    other = LinhaOrder();
}

std::vector<std::int64_t> Store::LinhaOrder::Linhas() {
    // The distinct values in the engine's order, by the rows' keys' own comparison.
    RowKeys keys;
    for (std::size_t v = 0; v < values_.size(); ++v) {
        const std::string_view e = values_[v];
        const std::string_view bytes = e.substr(1);
        std::int64_t integer = 0;
        double real = 0;
        int type = SQLITE_NULL;
        if (e[0] == 'i') {
            type = SQLITE_INTEGER;
            std::memcpy(&integer, bytes.data(), sizeof integer);
        } else if (e[0] == 'r') {
            type = SQLITE_FLOAT;
            std::memcpy(&real, bytes.data(), sizeof real);
        } else if (e[0] == 't' || e[0] == 'b') {
            type = e[0] == 't' ? SQLITE_TEXT : SQLITE_BLOB;
        }
        RowKeys::Item item = RowKeys::ItemOf(type, integer, real, bytes, keys.longer_);
        item.row = static_cast<std::uint32_t>(v);
        keys.items_.push_back(item);
    }
    std::vector<std::uint32_t> rank(values_.size());
    {
        const std::vector<std::uint32_t> byValue = keys.Order();
        for (std::size_t r = 0; r < byValue.size(); ++r)
            rank[byValue[r]] = static_cast<std::uint32_t>(r);
    }
    // A counting sort by the value's place: each value's rows stay in the order they came.
    std::vector<std::size_t> start(values_.size() + 1, 0);
    for (const std::uint32_t v : valueOf_) ++start[rank[v] + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<std::int64_t> out(linhas_.size());
    {
        std::vector<std::size_t> at(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < linhas_.size(); ++i) out[at[rank[valueOf_[i]]]++] = linhas_[i];
    }
    *this = LinhaOrder();
    // Parts read in linha order come so already; an index's order of another column does not.
    for (std::size_t r = 0; r + 1 < start.size(); ++r) {
        const auto first = out.begin() + static_cast<std::ptrdiff_t>(start[r]);
        const auto last = out.begin() + static_cast<std::ptrdiff_t>(start[r + 1]);
        if (!std::is_sorted(first, last)) std::sort(first, last);
    }
    return out;
}

namespace {

// The order of an integer and a real.
int IntegerRealOrder(std::int64_t i, double r) {
    if (r < -9223372036854775808.0) return 1;
    if (r >= 9223372036854775808.0) return -1;
    const auto whole = static_cast<std::int64_t>(r);
    if (i != whole) return i < whole ? -1 : 1;
    const auto d = static_cast<double>(i);
    return d < r ? -1 : d > r ? 1 : 0;
}

}  // namespace

void Store::RowKeys::Append(RowKeys&& other) {
    const auto rows = static_cast<std::uint32_t>(items_.size());
    const auto rest = static_cast<std::uint32_t>(longer_.size());
    for (Item& item : other.items_) {
        item.row += rows;
        if (item.rank >= 2 && item.integer > 8) item.rest += rest;
        items_.push_back(item);
    }
    longer_ += other.longer_;
}

int Store::RowKeys::Compare(const RowKeys& a, const Item& x, const RowKeys& b, const Item& y) {
    return Compare(x, a.longer_, y, b.longer_);
}

int Store::RowKeys::Compare(const Item& x, std::string_view xLonger, const Item& y,
                            std::string_view yLonger) {
    const auto order = [](auto p, auto q) { return p < q ? -1 : p > q ? 1 : 0; };
    if (x.rank != y.rank) return order(x.rank, y.rank);
    if (x.rank == 1) {
        if (x.isInteger && y.isInteger) {
            if (x.integer != y.integer) return order(x.integer, y.integer);
        } else if (x.isInteger || y.isInteger) {
            // Exactly, as the engine does: a large integer is no double.
            const int c = x.isInteger ? IntegerRealOrder(x.integer, y.real)
                                      : -IntegerRealOrder(y.integer, x.real);
            if (c != 0) return c;
        } else if (x.real != y.real) {
            return order(x.real, y.real);
        }
    } else if (x.rank >= 2) {
        if (x.prefix != y.prefix) return order(x.prefix, y.prefix);
        // Equal first bytes: the sizes tell when one is short ("ab" before "ab\0").
        if (x.integer > 8 && y.integer > 8) {
            const auto text = [](std::string_view longer, const Item& i) {
                return longer.substr(i.rest, static_cast<std::size_t>(i.integer));
            };
            const int c = text(xLonger, x).compare(text(yLonger, y));
            if (c != 0) return order(c, 0);
        } else if (x.integer != y.integer) {
            return order(x.integer, y.integer);
        }
    }
    return order(x.linha, y.linha);
}

void Store::RowKeys::Write(std::size_t i, std::string& out) const {
    // The item as it is, then its longer text, if any, as that item's whole `longer`.
    Item item = items_[i];
    const bool longer = item.rank >= 2 && item.integer > 8;
    const std::size_t from = item.rest;
    item.rest = 0;
    out.append(reinterpret_cast<const char*>(&item), sizeof item);
    if (longer) out.append(longer_, from, static_cast<std::size_t>(item.integer));
}

std::string Store::RowKeys::TextBound(std::string_view text) {
    RowKeys bound;
    Item item = ItemOf(SQLITE_TEXT, 0, 0.0, text, bound.longer_);
    item.linha = std::numeric_limits<std::int64_t>::min();
    bound.items_.push_back(item);
    std::string out;
    bound.Write(0, out);
    return out;
}

std::size_t Store::RowKeys::FirstFrom(const Written& bound) const {
    const auto at = std::partition_point(items_.begin(), items_.end(), [&](const Item& item) {
        return Compare(item, longer_, bound.item_, bound.longer_) < 0;
    });
    return static_cast<std::size_t>(at - items_.begin());
}

Store::RowKeys::Written::Written(std::string_view bytes) {
    if (bytes.size() < sizeof item_) throw Error("chave gravada incompleta");
    std::memcpy(&item_, bytes.data(), sizeof item_);
    longer_ = bytes.substr(sizeof item_);
}

int Store::RowKeys::Written::Compare(const Written& a, const Written& b) {
    return RowKeys::Compare(a.item_, a.longer_, b.item_, b.longer_);
}

void Store::RowKeys::Sort() {
    // NULLs and texts of eight bytes or fewer (the times of day) order as these four fields do:
    // a sort of 125,000 such keys in a third less time.
    const bool short_ = std::all_of(items_.begin(), items_.end(), [](const Item& i) {
        return i.rank == 0 || (i.rank == 2 && i.integer <= 8);
    });
    if (short_) {
        std::sort(items_.begin(), items_.end(), [](const Item& x, const Item& y) {
            return std::tie(x.rank, x.prefix, x.integer, x.linha, x.row) <
                   std::tie(y.rank, y.prefix, y.integer, y.linha, y.row);
        });
        return;
    }
    std::sort(items_.begin(), items_.end(), [&](const Item& x, const Item& y) {
        const int c = Compare(*this, x, *this, y);
        return c != 0 ? c < 0 : x.row < y.row;
    });
}

std::vector<std::uint32_t> Store::RowKeys::Order() {
    Sort();
    std::vector<std::uint32_t> rows(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) rows[i] = items_[i].row;
    return rows;
}

void Store::RowKeys::Merged(std::span<const RowKeys> sets,
                            const std::function<bool(std::int64_t)>& each) {
    std::vector<std::size_t> next(sets.size(), 0);
    MergedSets(sets, [&](std::size_t set) { return each(sets[set].items_[next[set]++].linha); });
}

void Store::RowKeys::MergedSets(std::span<const RowKeys> sets,
                                const std::function<bool(std::size_t set)>& each) {
    std::vector<std::size_t> from(sets.size(), 0), to;
    for (const RowKeys& set : sets) to.push_back(set.size());
    MergedRuns(sets, from, to, [&](std::size_t set, std::size_t) { return each(set); });
}

void Store::RowKeys::MergedRuns(std::span<const RowKeys> sets, std::span<const std::size_t> from,
                                std::span<const std::size_t> to,
                                const std::function<bool(std::size_t set, std::size_t at)>& each) {
    std::vector<std::size_t> next(from.begin(), from.end());
    // The sets by their next keys in a heap, an earlier set first on equal keys: a few
    // comparisons a key however many the sets (10M flights, rota UR48's 651,143 keys in twelve
    // parts: the whole process 518 ms against 526 ms looking at every set for each key).
    const auto after = [&](std::size_t a, std::size_t b) {
        const int c = Compare(sets[a], sets[a].items_[next[a]], sets[b], sets[b].items_[next[b]]);
        return c != 0 ? c > 0 : a > b;
    };
    std::vector<std::size_t> heap;
    for (std::size_t s = 0; s < sets.size(); ++s)
        if (next[s] < to[s]) heap.push_back(s);
    std::make_heap(heap.begin(), heap.end(), after);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), after);
        const std::size_t best = heap.back();
        const std::size_t at = next[best];
        if (++next[best] < to[best])
            std::push_heap(heap.begin(), heap.end(), after);
        else
            heap.pop_back();
        if (!each(best, at)) return;
    }
}

std::vector<std::vector<std::size_t>> Store::RowKeys::MergeCuts(std::span<const RowKeys> sets,
                                                                std::size_t pieces) {
    pieces = std::max<std::size_t>(pieces, 1);
    std::vector<std::vector<std::size_t>> cuts(pieces + 1, std::vector<std::size_t>(sets.size()));
    for (std::size_t s = 0; s < sets.size(); ++s) cuts[pieces][s] = sets[s].size();
    // Whether key `at` of set `s` comes before key `i` of set `t` in the merged order (an
    // earlier set first on equal keys).
    const auto before = [&](std::size_t s, std::size_t at, std::size_t t, std::size_t i) {
        const int c = Compare(sets[s], sets[s].items_[at], sets[t], sets[t].items_[i]);
        return c != 0 ? c < 0 : s < t;
    };
    // The cuts at keys taken evenly from every set, put in the merged order.
    const std::size_t taken = 4 * pieces;
    std::vector<std::pair<std::size_t, std::size_t>> samples;
    for (std::size_t s = 0; s < sets.size(); ++s)
        for (std::size_t j = 0; j < taken && sets[s].size() != 0; ++j)
            samples.emplace_back(s, sets[s].size() * j / taken);
    std::sort(samples.begin(), samples.end(), [&](const auto& x, const auto& y) {
        return x != y && before(x.first, x.second, y.first, y.second);
    });
    for (std::size_t k = 1; k < pieces && !samples.empty(); ++k) {
        const auto [t, i] = samples[samples.size() * k / pieces];
        for (std::size_t s = 0; s < sets.size(); ++s) {
            if (s == t) {
                cuts[k][s] = i;
                continue;
            }
            // The keys of the set before the cut's key come first in it.
            std::size_t low = 0, high = sets[s].size();
            while (low < high) {
                const std::size_t mid = low + (high - low) / 2;
                if (before(s, mid, t, i))
                    low = mid + 1;
                else
                    high = mid;
            }
            cuts[k][s] = low;
        }
    }
    return cuts;
}

void Store::QueryMergedEach(
    std::span<const Part> parts, int keys,
    const std::function<bool(std::span<const std::string_view>)>& row) const {
    Merge merge(db_.get(), hooks_.get(), parts, keys);
    while (const auto* cells = merge.Next())
        if (!row(*cells)) return;
}

void Store::QueryEach(std::string_view sql, const Params& params,
                      const std::function<void(std::span<const std::string_view>)>& row) const {
    detail::Stmt st(db_.get(), sql, hooks_.get());
    st.BindAll(params);
    std::vector<std::string_view> cells(static_cast<std::size_t>(st.Columns()));
    while (st.Step()) {
        for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = st.Text(static_cast<int>(i));
        row(cells);
    }
}

void Store::QueryInts(std::string_view sql, const Params& params,
                      const std::function<bool(std::int64_t)>& value) const {
    detail::Stmt st(db_.get(), sql, hooks_.get());
    st.BindAll(params);
    while (st.Step())
        if (!value(st.Int(0))) return;
}

std::string Store::QueryText(std::string_view sql, const Params& params) const {
    detail::Stmt st(db_.get(), sql, hooks_.get());
    st.BindAll(params);
    return st.Step() ? std::string(st.Text(0)) : std::string();
}

std::int64_t Store::QueryInt(std::string_view sql, const Params& params) const {
    detail::Stmt st(db_.get(), sql, hooks_.get());
    st.BindAll(params);
    return st.Step() ? st.Int(0) : 0;
}

int Store::Execute(std::string_view sql, const Params& params) {
    detail::Stmt st(db_.get(), sql, hooks_.get());
    st.BindAll(params);
    while (st.Step()) {
    }
    return sqlite3_changes(db_.get());
}

void Store::ExecuteScript(std::string_view sql) {
    try {
        Exec(db_.get(), std::string(sql).c_str());
    } catch (const Error&) {
        // The flag ended the wait for another writer's lock: a cancel, not that writer's error.
        if (detail::Raised(*hooks_)) throw Cancelled();
        throw;
    }
}

// IMMEDIATE: take the write lock first (waiting out another writer), so a read at the start of
// the transaction cannot leave it holding a snapshot that another writer made stale.
Store::Transaction::Transaction(Store& store) : store_(store) {
    store_.ExecuteScript("BEGIN IMMEDIATE");
}

Store::Transaction::~Transaction() {
    if (open_) {
        try {
            store_.ExecuteScript("ROLLBACK");
        } catch (...) {
            // The engine may already have rolled back (a full disk, an I/O error).
        }
    }
}

void Store::Transaction::Commit() {
    store_.ExecuteScript("COMMIT");
    open_ = false;
}

Store::Prepared::Prepared(Store& store, std::string_view sql)
    : statement_(std::make_unique<detail::Stmt>(store.db_.get(), sql, store.hooks_.get())),
      db_(store.db_.get()) {}
Store::Prepared::Prepared(Prepared&&) noexcept = default;
Store::Prepared::~Prepared() = default;

void Store::Prepared::Bind(int index, std::string_view text) { statement_->BindText(index, text); }
void Store::Prepared::BindInPlace(int index, std::string_view text) {
    statement_->BindText(index, text, /*copy=*/false);
}
void Store::Prepared::Bind(int index, std::int64_t value) { statement_->BindInt(index, value); }
void Store::Prepared::BindNull(int index) { statement_->BindNull(index); }
int Store::Prepared::Run() {
    try {
        while (statement_->Step()) {
        }
    } catch (...) {
        statement_->Reset();
        throw;
    }
    statement_->Reset();
    return sqlite3_changes(db_);
}

// The kept count is one row; count(*) reads a whole index. An older store has only the latter.
std::int64_t CountFlights(const Store& store) {
    if (const auto kept = KeptFlightCount(store)) return *kept;
    return store.QueryInt("SELECT count(*) FROM cs");
}

std::string StoredValidity(const Store& store) {
    return store.QueryText("SELECT efetivacao FROM efetivacao ORDER BY rowid LIMIT 1");
}

void EmptyStore(Store& store) {
    Store::Transaction transaction(store);
    store.ExecuteScript(
        "DELETE FROM cs; DELETE FROM efetivacao; DELETE FROM timetable; DELETE FROM totais");
    transaction.Commit();
}

std::string FlightCountText(std::int64_t count) {
    return fmt::format("Total de Vôos carregados: {}", count);
}

std::string ValidityText(std::string_view validity) {
    return fmt::format("Inicio de validade: {}", validity);
}

}  // namespace rpl
