#include "core/acquisition/bulk_import.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "core/acquisition/carrier_choice.h"
#include "core/acquisition/carrier_file.h"
#include "core/store/derived.h"
#include "core/store/result_set.h"
#include "core/store/route_terms.h"
#include "core/store/store.h"
#include "core/text/ascii.h"

namespace rpl {

void StoreValidity(Store& store, std::string_view validity) {
    const Param text{std::string(validity)};
    if (store.Execute("UPDATE efetivacao SET efetivacao = ? WHERE rowid = "
                      "(SELECT rowid FROM efetivacao ORDER BY rowid LIMIT 1)",
                      {text}) == 0)
        store.Execute("INSERT INTO efetivacao (efetivacao) VALUES (?)", {text});
}

namespace {

struct ImportEntry {
    std::string name;
    std::filesystem::path path;
    GuardMode guard;
    bool validitySource = false;  // the validity comes from this file, else from the first read
};

BulkImportResult ImportEntries(Store& store, const std::vector<ImportEntry>& entries,
                               std::vector<std::string> notes, const ProgressCallback& progress) {
    BulkImportResult result;
    result.notes = std::move(notes);
    const bool named = std::any_of(entries.begin(), entries.end(),
                                   [](const ImportEntry& e) { return e.validitySource; });
    std::optional<std::string> validity;
    std::string current;
    try {
        Store::Transaction transaction(store);
        UpgradeSchema(store, /*fill=*/false);
        // Indexes built once over the new rows cost half of keeping them up to date row by row,
        // and an empty table without indexes and triggers is cleared at once. Their definitions
        // come from the store itself, so the schema stays written in one place; what the
        // triggers keep is rebuilt once at the end. Only the schema's own triggers go: one the
        // user added to the store (one that refuses rows, say) acts on the new rows too.
        Params triggers;
        std::string names;
        for (std::string& name : SchemaTriggerNames()) {
            names += names.empty() ? "?" : ", ?";
            triggers.emplace_back(std::move(name));
        }
        const ResultSet derived = store.Query(
            "SELECT type, name, sql FROM sqlite_master WHERE ((type = 'index' AND tbl_name = "
            "'cs') OR (type = 'trigger' AND name IN (" +
                names + "))) AND sql IS NOT NULL ORDER BY rowid",
            triggers);
        for (std::size_t i = 0; i < derived.rowCount(); ++i)
            store.ExecuteScript(
                std::string(derived.value(i, 0) == "index" ? "DROP INDEX \"" : "DROP TRIGGER \"") +
                std::string(derived.value(i, 1)) + "\"");
        // The route words are made from the flights as they are stored, unless a trigger of the
        // user's may change the rows after that: then they are read back at the end.
        std::optional<RouteTermsBuilder> words;
        if (store.QueryInt("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'") == 0)
            words.emplace();
        const bool hadFlights =
            store.Query("SELECT EXISTS (SELECT 1 FROM cs)").value(0, 0) == std::string_view("1");
        store.Execute("DELETE FROM cs");
        int index = 0;
        const int count = static_cast<int>(entries.size());
        for (const ImportEntry& entry : entries) {
            ++index;
            current = entry.name;
            FileProgress where{index, count, entry.name, 0};
            if (progress) progress(where);
            CarrierFileImport file =
                ImportCarrierFile(store, entry.path, entry.guard, LineProgress(progress, where),
                                  words ? &*words : nullptr);
            if (entry.validitySource || (!named && !validity)) validity = file.validity;
            result.rows += file.rows;
            result.dropped += file.dropped;
            result.files.push_back({entry.name, entry.guard, file.rows, file.dropped,
                                    std::move(file.firstDropped), std::move(file.droppedLines)});
        }
        if (result.rows == 0 && hadFlights) throw ImportFailed(std::string(kNoFlightsRefused), {});
        result.validity = validity.value_or(std::string());
        StoreValidity(store, result.validity);
        // The sorts of the index builds may use helper threads.
        store.ExecuteScript("PRAGMA threads = 4");
        auto recreate = [&](std::string_view type) {
            for (std::size_t i = 0; i < derived.rowCount(); ++i)
                if (derived.value(i, 0) == type && derived.value(i, 1) != kTypeOrderIndex)
                    store.ExecuteScript(derived.value(i, 2));
        };
        recreate("index");
        // The schema's, as defined, also in an older store that lacks it (or holds another
        // index of its name): here it is built once over the new rows.
        store.ExecuteScript(TimeOrderIndexSql(kTypeOrderIndex));
        RebuildDerived(store, words ? &*words : nullptr);
        recreate("trigger");
        // What cs holds, not what was sent: the engine may have dropped rows.
        result.rows = CountFlights(store);
        transaction.Commit();
    } catch (const ImportFailed&) {
        throw;
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        throw ImportFailed(e.what(), current);
    }
    return result;
}

}  // namespace

namespace {

// The edition of a file, or why it cannot be read, with its name.
Edition EditionNamed(const std::filesystem::path& file) {
    try {
        return EditionOf(file);
    } catch (const ImportFailed&) {
        throw;
    } catch (const std::exception& e) {
        throw ImportFailed(e.what(), file.filename().string());
    }
}

}  // namespace

BulkImportResult BulkImport(Store& store, const std::filesystem::path& folder,
                            const ProgressCallback& progress) {
    std::vector<ImportEntry> entries;
    std::vector<std::string> notes;
    for (const Carrier& carrier : ImportList()) {
        std::filesystem::path path = FindListedCarrierFile(folder, carrier.name);
        const std::filesystem::path listed = FindCarrierFile(folder, carrier.name);
        // A file found under its published name is reported by that name.
        std::string name = path == listed ? std::string(carrier.name) : path.filename().string();
        // The list's own file is read, as always; a later edition beside it is worth a word.
        std::error_code ec;
        const std::filesystem::path published =
            FindCarrierFile(folder, PublishedName(*CarrierOfFileName(carrier.name)));
        if (path == listed && std::filesystem::exists(published, ec)) {
            try {
                if (IsLaterEdition(EditionOf(published), EditionOf(listed)))
                    notes.push_back(fmt::format(
                        "{} é de uma edição mais recente que {}, que foi o lido (importar "
                        "--todas lê o mais recente)",
                        published.filename().string(), name));
            } catch (const std::exception&) {
                // Only a word: the import reads the listed file and says what fails there.
            }
        }
        entries.push_back(
            {std::move(name), std::move(path), carrier.guard, carrier.name == kValiditySource});
    }
    return ImportEntries(store, entries, std::move(notes), progress);
}

std::vector<std::filesystem::path> CarrierFilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        // A folder is no file at all; anything else of such a name is, or was, a carrier's.
        std::error_code kind;
        if (CarrierOfFileName(it->path().filename().string()) && !it->is_directory(kind))
            files.push_back(it->path());
    }
    if (files.empty())
        throw NoCarrierFiles(fmt::format(
            "Nenhum arquivo de companhia em {} (nomes <ICAO>-CS.TXT ou Cia_<ICAO>_CS.txt)",
            folder.string()));
    const auto key = [](const std::filesystem::path& p) {
        std::string name = p.filename().string();
        return std::pair(LowerCase(name), name);
    };
    std::sort(files.begin(), files.end(),
              [&](const auto& a, const auto& b) { return key(a) < key(b); });
    return files;
}

BulkImportResult BulkImportAll(Store& store, const std::filesystem::path& folder,
                               const ProgressCallback& progress) {
    const std::vector<std::filesystem::path> files = CarrierFilesIn(folder);
    // One file a carrier: the later edition of those that name it.
    std::map<std::string, std::size_t> chosen;  // carrier -> index in files
    std::vector<std::string> notes;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string carrier = UpperCase(*CarrierOfFileName(files[i].filename().string()));
        const auto [at, first] = chosen.emplace(carrier, i);
        if (first) continue;
        const std::size_t other = at->second;
        const bool later = IsLaterEdition(EditionNamed(files[i]), EditionNamed(files[other]));
        const std::size_t kept = later ? i : other;
        at->second = kept;
        notes.push_back(
            fmt::format("{} posto de lado: a companhia {} foi lida de {}, de edição "
                        "mais recente",
                        files[later ? other : i].filename().string(), carrier,
                        files[kept].filename().string()));
    }
    std::vector<ImportEntry> entries;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (chosen.at(UpperCase(*CarrierOfFileName(files[i].filename().string()))) == i)
            entries.push_back({files[i].filename().string(), files[i], GuardMode::kGuarded});
    return ImportEntries(store, entries, std::move(notes), progress);
}

}  // namespace rpl
