// criar, info and indices.
#include <memory>
#include <ostream>
#include <string>

#include "cli/cli.h"
#include "core/store/derived.h"

namespace rpl::cli {

void AddStoreCommands(CLI::App& app, Context& ctx) {
    auto* criar = app.add_subcommand(
        "criar", "cria um banco vazio a partir do esquema (recusa um arquivo existente)");
    SetAction(criar, ctx, [&ctx] {
        // Takes the path alone and does not go through OpenStore, since there is no store to open
        // yet.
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

    // Shared with the action, which reads the word after this function has returned.
    auto action = std::make_shared<std::string>();
    auto* indices = app.add_subcommand(
        "indices",
        "criar: os índices de horário, com que a busca por aeronave e o quadro de horários "
        "mostram as primeiras linhas sem ordenar (as importações os mantêm e levam cerca de um "
        "quarto a mais); remover: tira-os");
    indices->add_option("ACAO", *action, "criar ou remover")
        ->required()
        ->check(CLI::IsMember({"criar", "remover"}));
    SetAction(indices, ctx, [&ctx, action] {
        Store store = ctx.OpenStore();
        // Opened before the first index is touched, so the changes belong to one transaction. An
        // exception on the way skips Commit and the success message.
        Store::Transaction transaction(store);
        // The parser lets only criar and remover through, so anything but criar means remover.
        const bool add = *action == "criar";
        if (add)
            AddTimeOrderIndexes(store);
        else
            DropTimeOrderIndexes(store);
        // Comes before the message, so success is announced only once the change is committed.
        transaction.Commit();
        ctx.out << (add ? "Índices de horário criados." : "Índices de horário removidos.") << '\n';
        return kDone;
    });
}

}  // namespace rpl::cli
