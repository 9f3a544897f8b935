#include "core/acquisition/bulk_import.h"

#include "core/acquisition/carrier_file.h"
#include "core/store/derived.h"
#include "core/store/result_set.h"
#include "core/store/store.h"

namespace rpl {

void StoreValidity(Store& store, std::string_view validity) {
    const Param text{std::string(validity)};
    if (store.Execute("UPDATE efetivacao SET efetivacao = ? WHERE rowid = "
                      "(SELECT rowid FROM efetivacao ORDER BY rowid LIMIT 1)",
                      {text}) == 0)
        store.Execute("INSERT INTO efetivacao (efetivacao) VALUES (?)", {text});
}

BulkImportResult BulkImport(Store& store, const std::filesystem::path& folder,
                            const ProgressCallback& progress) {
    BulkImportResult result;
    std::string current;
    try {
        Store::Transaction transaction(store);
        UpgradeSchema(store, /*fill=*/false);
        // Indexes built once over the new rows cost half of keeping them up to date row by row,
        // and an empty table without indexes and triggers is cleared at once. Their definitions
        // come from the store itself, so the schema stays written in one place; what the
        // triggers keep is rebuilt once at the end.
        const ResultSet derived = store.Query(
            "SELECT type, name, sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND "
            "tbl_name = 'cs' AND sql IS NOT NULL ORDER BY rowid");
        for (std::size_t i = 0; i < derived.rowCount(); ++i)
            store.ExecuteScript(
                std::string(derived.value(i, 0) == "index" ? "DROP INDEX \"" : "DROP TRIGGER \"") +
                std::string(derived.value(i, 1)) + "\"");
        const bool hadFlights =
            store.Query("SELECT EXISTS (SELECT 1 FROM cs)").value(0, 0) == std::string_view("1");
        store.Execute("DELETE FROM cs");
        int index = 0;
        for (const Carrier& carrier : ImportList()) {
            ++index;
            current = carrier.name;
            FileProgress where{index, kCarrierCount, carrier.name, 0};
            if (progress) progress(where);
            LineTick tick;
            if (progress)
                tick = [&](std::uint64_t lines) {
                    where.done = lines;
                    progress(where);
                };
            const CarrierFileImport file = ImportCarrierFile(
                store, FindCarrierFile(folder, carrier.name), carrier.guard, tick);
            result.files.push_back({std::string(carrier.name), carrier.guard, file.rows,
                                    file.dropped, file.firstDropped});
            result.rows += file.rows;
            result.dropped += file.dropped;
        }
        if (result.rows == 0 && hadFlights) throw ImportFailed(std::string(kNoFlightsRefused), {});
        current = kValiditySource;
        result.validity = ReadValidityStart(FindCarrierFile(folder, kValiditySource));
        StoreValidity(store, result.validity);
        // The sorts of the index builds may use helper threads.
        store.ExecuteScript("PRAGMA threads = 4");
        for (std::size_t i = 0; i < derived.rowCount(); ++i)
            store.ExecuteScript(derived.value(i, 2));
        RebuildDerived(store);
        transaction.Commit();
    } catch (const ImportFailed&) {
        throw;
    } catch (const std::exception& e) {
        throw ImportFailed(e.what(), current);
    }
    return result;
}

}  // namespace rpl
