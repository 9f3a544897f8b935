// criar, info and indices.
#include <memory>
#include <ostream>
#include <string>

#include <fmt/format.h>

#include "cli/cli.h"
#include "cli/messages.h"
#include "core/store/derived.h"

namespace rpl::cli {

// Manages the store as a whole: creates it, sums it up, empties it, or adds and drops its
// time-order indexes. Creation works on the path alone, while the other three commands open an
// existing store through the context. Failures leave by exception, so a callback that reaches its
// end returns kDone.
void AddStoreCommands(CLI::App& app, Context& ctx) {
    auto* criar = app.add_subcommand(
        "criar", "cria um banco vazio a partir do esquema (recusa um arquivo existente)");
    SetAction(criar, ctx, [&ctx] {
        // A store already there is the user's data: refused, as any input that asks for harm.
        std::error_code ec;
        // symlink_status does not follow links, so a link whose target is missing also counts as a
        // file already there. With the error_code form, a failed lookup such as a denied
        // permission does not throw but gives a type other than not_found, and is refused too.
        if (std::filesystem::symlink_status(ctx.StorePath(), ec).type() !=
            std::filesystem::file_type::not_found)
            throw Refused(FileExists(ctx.StorePath().string()));
        Store::Create(ctx.StorePath());
        return kDone;
    });

    auto* info =
        app.add_subcommand("info", "total de voos e início de validade, como na barra de status");
    SetAction(info, ctx, [&ctx] {
        const Store store = ctx.OpenStore();
        const std::int64_t count = CountFlights(store);
        const std::string validity = StoredValidity(store);
        // TSV gets two lines of ready text instead of a table; the other formats get one row with
        // named columns.
        if (ctx.format == Format::kTsv) {
            ctx.out << FlightCountText(count) << '\n' << ValidityText(validity) << '\n';
        } else {
            ResultWriter table = ctx.Writer();
            table.Begin({"voos", "inicio_validade"});
            // Named so that the view in `cells` has a string to point to until Row returns. The
            // writer treats "voos" as numeric, so a count of 1234 appears in JSON as 1234, without
            // quotes.
            const std::string voos = std::to_string(count);
            const std::string_view cells[] = {voos, validity};
            table.Row(cells);
            table.End();
        }
        return kDone;
    });

    // The way to start from nothing where the program keeps its store itself (a package user's
    // launcher makes a new one, with the sample flights, when it is missing).
    auto* esvaziar = app.add_subcommand(
        "esvaziar", "apaga todos os voos, o início de validade e a tabela horária do banco");
    SetAction(esvaziar, ctx, [&ctx] {
        Store store = ctx.OpenStore();
        EmptyStore(store);
        ctx.Note(std::string(kStoreEmptied) + ctx.StorePath().string());
        return kDone;
    });

    auto action = std::make_shared<std::string>();
    auto* indices = app.add_subcommand(
        "indices",
        "criar: os índices de horário de partida e de chegada por aeródromo, com que o quadro "
        "de horários mostra as primeiras linhas sem ordenar (as importações os mantêm e levam "
        "cerca de 40% a mais); remover: tira-os (o índice de horário por aeronave, que todo "
        "banco tem, fica)");
    indices->add_option("ACAO", *action, "criar ou remover")
        ->required()
        ->check(CLI::IsMember({"criar", "remover"}));
    SetAction(indices, ctx, [&ctx, action] {
        Store store = ctx.OpenStore();
        // The index changes are made inside one transaction, and the message is printed after
        // Commit, so a failure reports no success.
        Store::Transaction transaction(store);
        // IsMember has limited the word to two, so anything but "criar" is "remover".
        const bool add = *action == "criar";
        if (add)
            AddTimeOrderIndexes(store);
        else
            DropTimeOrderIndexes(store);
        transaction.Commit();
        ctx.err << (add ? kIndexesAdded : kIndexesDropped) << '\n';
        return kDone;
    });
}

}  // namespace rpl::cli
