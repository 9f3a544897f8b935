#include "core/acquisition/single_load.h"

#include <optional>

#include "core/acquisition/carrier_file.h"
#include "core/store/derived.h"
#include "core/store/route_terms.h"
#include "core/store/store.h"

namespace rpl {

SingleLoadResult SingleLoad(Store& store, const std::filesystem::path& folder,
                            const ProgressCallback& progress) {
    SingleLoadResult result;
    result.file = FindListedCarrierFile(folder, kSingleLoadFile);
    const std::string name = result.file.filename().string();
    try {
        FileProgress where{1, 1, name, 0};
        if (progress) progress(where);
        Store::Transaction transaction(store);
        UpgradeSchema(store);
        // The route words take the new flights as they are stored, when they matched cs before
        // and no trigger of the user's may change the stored rows; else they are rebuilt.
        std::optional<RouteTermsBuilder> words;
        if (RouteTermsCurrent(store) && !HasOtherTriggers(store)) words.emplace();
        result.rows = ImportCarrierFile(store, result.file, GuardMode::kUnguarded,
                                        LineProgress(progress, where), words ? &*words : nullptr)
                          .rows;
        if (!words || !words->Append(store)) RebuildRouteTerms(store);
        transaction.Commit();
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        throw ImportFailed(e.what(), name);
    }
    return result;
}

}  // namespace rpl
