#include "core/store/derived.h"

#include <fmt/format.h>

#include <array>
#include <memory>
#include <set>
#include <vector>

#include "core/error.h"
#include "core/store/columns.h"
#include "core/store/route_terms.h"
#include "core/store/schema.h"
#include "core/store/store.h"
#include "core/text/ascii.h"

namespace rpl {
namespace {

struct SchemaObject {
    std::string type, name, sql;
};

// The schema's objects in the order they are written, read from a scratch in-memory database.
std::vector<SchemaObject> SchemaObjects() {
    Store scratch = Store::InMemory();
    scratch.ExecuteScript(kSchemaSql);
    const ResultSet rows = scratch.Query(
        "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid");
    std::vector<SchemaObject> out;
    for (std::size_t r = 0; r < rows.rowCount(); ++r)
        out.push_back({std::string(rows.value(r, 0)), std::string(rows.value(r, 1)),
                       std::string(rows.value(r, 2))});
    return out;
}

std::size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::vector<std::string> SchemaTriggerNames() {
    std::vector<std::string> out;
    for (const SchemaObject& o : SchemaObjects())
        if (o.type == "trigger") out.push_back(o.name);
    return out;
}

void UpgradeSchema(Store& store, bool fill) {
    // A first form of the number index (one entry per row of cs) kept by triggers of its own:
    // left in a store, the bulk import would put those triggers back over an index it no longer
    // fills.
    store.ExecuteScript(
        "DROP TRIGGER IF EXISTS cs_voo_insert; DROP TRIGGER IF EXISTS cs_voo_delete; "
        "DROP TRIGGER IF EXISTS cs_voo_update; DROP TABLE IF EXISTS cs_voo_trigramas");
    const std::vector<SchemaObject> schema = SchemaObjects();
    // A number index of an earlier definition (one that kept sizes, say) is made again with the
    // numbers it indexes, and filled; its triggers go with voos and come back with it.
    for (const SchemaObject& o : schema) {
        if (o.name != kVooTrigrams) continue;
        const std::string stored =
            store.QueryText("SELECT sql FROM sqlite_master WHERE name = ?", {o.name});
        if (!stored.empty() && stored != o.sql)
            store.ExecuteScript(std::string("DROP TABLE ") + kVooTrigrams +
                                "; DROP TABLE IF EXISTS voos");
    }
    // An index of another definition than the schema's is made again. The type order index
    // is the bulk import's to make (over the new rows, once), not every write's.
    for (const SchemaObject& o : schema) {
        if (o.type != "index" || o.name == kTypeOrderIndex) continue;
        const std::string stored = store.QueryText(
            "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?", {o.name});
        if (!stored.empty() && stored != o.sql)
            store.ExecuteScript("DROP INDEX \"" + o.name + "\"");
    }
    const ResultSet present = store.Query("SELECT lower(name) FROM sqlite_master");
    std::set<std::string> have;
    for (std::size_t i = 0; i < present.rowCount(); ++i) have.emplace(present.value(i, 0));
    bool created = false;
    for (const SchemaObject& o : schema) {
        if (have.contains(LowerCase(o.name)) || o.name == kTypeOrderIndex) continue;
        // A virtual table makes its own shadow tables, which follow it in the list.
        store.ExecuteScript(o.sql);
        const ResultSet now = store.Query("SELECT lower(name) FROM sqlite_master");
        for (std::size_t i = 0; i < now.rowCount(); ++i) have.emplace(now.value(i, 0));
        created = true;
    }
    if (created && fill) RebuildDerived(store);
}

void RebuildDerived(Store& store, RouteTermsBuilder* words) {
    // The rebuild makes the index match voos, whatever triggers on voos did meanwhile.
    store.ExecuteScript(
        std::string("DELETE FROM voos;"
                    "INSERT INTO voos (voo) SELECT DISTINCT voo FROM cs WHERE voo IS NOT "
                    "NULL;"
                    "INSERT INTO ") +
        kVooTrigrams + " (" + kVooTrigrams +
        ") VALUES ('rebuild');"
        "DELETE FROM contagem;"
        "INSERT INTO contagem (voos) SELECT count(*) FROM cs;"
        "DELETE FROM hora_escrita;");
    if (words)
        words->Write(store);
    else
        RebuildRouteTerms(store);
}

bool HasOtherTriggers(const Store& store) {
    Params names;
    std::string marks;
    for (std::string& name : SchemaTriggerNames()) {
        marks += marks.empty() ? "?" : ", ?";
        names.emplace_back(std::move(name));
    }
    return store.QueryInt(
               "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name "
               "NOT IN (" +
                   marks + ")",
               names) != 0;
}

std::optional<std::int64_t> KeptFlightCount(const Store& store) {
    if (store.QueryInt("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = "
                       "'contagem'") == 0)
        return std::nullopt;
    const std::string kept = store.QueryText(
        "SELECT CASE WHEN count(*) = 1 AND typeof(max(voos)) = 'integer' THEN max(voos) END "
        "FROM contagem");
    if (kept.empty()) return std::nullopt;
    return std::stoll(kept);
}

namespace {

// The expressions are the ones the ordered statements write (DepartureKeyOf, ArrivalKeyOf), so
// that the engine sees the index in them. A store keeps the text: it must stay as it is.
struct TimeOrderIndex {
    const char* name;
    std::string sql;
};

const std::array<TimeOrderIndex, 3>& TimeOrderIndexes() {
    static const std::array<TimeOrderIndex, 3> indexes = {{
        {kDepartureOrderIndex,
         fmt::format("CREATE INDEX cs_dep_partida ON cs (dep, {})", DepartureKeyOf(""))},
        {kArrivalOrderIndex,
         fmt::format("CREATE INDEX cs_dest_chegada ON cs (dest, {}, dep)", ArrivalKeyOf(""))},
        {kTypeOrderIndex,
         fmt::format("CREATE INDEX cs_partida_tipo ON cs ({}, tipo)", DepartureKeyOf(""))},
    }};
    return indexes;
}

std::string StoredIndexSql(const Store& store, std::string_view name) {
    return store.QueryText("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?",
                           {std::string(name)});
}

}  // namespace

std::string DepartureKeyOf(std::string_view prefix) {
    return fmt::format("strftime('%H:%M', {}eobt, '+0 hours')", prefix);
}

std::string ArrivalKeyOf(std::string_view prefix) {
    return fmt::format(
        "strftime('%H:%M', unixepoch({0}eobt) + unixepoch({0}eet) + {1}, 'unixepoch')", prefix,
        -kStoredDayUnix);
}

bool HasTimeOrderIndex(const Store& store, std::string_view name) {
    for (const TimeOrderIndex& i : TimeOrderIndexes())
        if (name == i.name) return StoredIndexSql(store, name) == i.sql;
    return false;
}

const std::string& TimeOrderIndexSql(std::string_view name) {
    for (const TimeOrderIndex& i : TimeOrderIndexes())
        if (name == i.name) return i.sql;
    throw Error(fmt::format("Índice desconhecido: {}", name));
}

void AddTimeOrderIndexes(Store& store) {
    for (const TimeOrderIndex& i : TimeOrderIndexes()) {
        if (i.name == std::string_view(kTypeOrderIndex)) continue;
        const std::string stored = StoredIndexSql(store, i.name);
        if (stored == i.sql) continue;
        if (!stored.empty()) store.ExecuteScript(std::string("DROP INDEX \"") + i.name + "\"");
        store.ExecuteScript(i.sql);
    }
}

void DropTimeOrderIndexes(Store& store) {
    for (const TimeOrderIndex& i : TimeOrderIndexes())
        if (i.name != std::string_view(kTypeOrderIndex))
            store.ExecuteScript(std::string("DROP INDEX IF EXISTS \"") + i.name + "\"");
}

bool HasIndex(const Store& store, std::string_view name) {
    return store.QueryInt("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?",
                          {std::string(name)}) != 0;
}

bool HasVooTrigrams(const Store& store) {
    return store.QueryInt("SELECT count(*) FROM sqlite_master WHERE name = ?",
                          {std::string(kVooTrigrams)}) != 0;
}

std::optional<std::string> TrigramQuery(std::string_view text) {
    std::set<std::string> terms;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('%', start), text.size());
        // The start of every character of this part.
        std::vector<std::size_t> at;
        for (std::size_t i = start; i < end; i += Utf8Length(static_cast<unsigned char>(text[i])))
            at.push_back(i);
        at.push_back(end);
        for (std::size_t k = 0; k + 3 < at.size(); ++k)
            terms.emplace(text.substr(at[k], std::min(at[k + 3], end) - at[k]));
        start = end + 1;
    }
    if (terms.empty()) return std::nullopt;
    std::string query;
    for (const std::string& term : terms) {
        if (!query.empty()) query += " AND ";
        query += '"';
        for (char c : term) {
            if (c == '"') query += '"';
            query += c;
        }
        query += '"';
    }
    return query;
}

}  // namespace rpl
