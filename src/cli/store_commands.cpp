// criar and info.
#include <ostream>

#include "cli/cli.h"

namespace rpl::cli {

void AddStoreCommands(CLI::App& app, Context& ctx) {
    auto* criar = app.add_subcommand(
        "criar", "cria um banco vazio a partir do esquema (recusa um arquivo existente)");
    SetAction(criar, ctx, [&ctx] {
        Store::Create(ctx.StorePath());
        return kDone;
    });

    auto* info =
        app.add_subcommand("info", "total de voos e início de validade, como na barra de status");
    SetAction(info, ctx, [&ctx] {
        const Store store = ctx.OpenStore();
        ctx.out << FlightCountText(CountFlights(store)) << '\n'
                << ValidityText(StoredValidity(store)) << '\n';
        return kDone;
    });
}

}  // namespace rpl::cli
