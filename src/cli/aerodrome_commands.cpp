// aerodromo: the aerodrome reference data by code or name.
#include <memory>
#include <ostream>

#include "cli/cli.h"
#include "core/aerodromes/aerodromes.h"
#include "core/text/edit_text.h"

namespace rpl::cli {

void AddAerodromeCommands(CLI::App& app, Context& ctx) {
    auto text = std::make_shared<std::string>();
    auto* aerodromo =
        app.add_subcommand("aerodromo", "aeródromos cujo código ou nome contém o texto");
    aerodromo->add_option("TEXT", *text, "parte do código ICAO ou do nome")->required();
    SetAction(aerodromo, ctx, [&ctx, text] {
        // The data are the program's: a folder without a store still has them.
        std::error_code ec;
        const Store store =
            std::filesystem::exists(ctx.StorePath(), ec) ? ctx.OpenStore() : ReferenceOnly();
        const ResultSet rows = SearchAerodromes(store, EditText(*text, text->size()));
        std::vector<GridColumn> layout;
        for (const char* column : AerodromeColumns()) layout.push_back({column, 0});
        const int status = WriteResult(ctx, rows, layout);
        if (rows.empty()) ctx.ReportFound(0);
        return status;
    });
}

}  // namespace rpl::cli
