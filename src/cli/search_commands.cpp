// voo, od, tipo, rota: the four searches, with the window's edit rules and messages.
#include <memory>
#include <ostream>

#include "cli/cli.h"
#include "core/text/edit_text.h"

namespace rpl::cli {
namespace {

// Finds flights by number, by origin and destination, by aircraft type or by route, all through
// one function. Each subcommand's callback builds a SearchInput from the shared options, with its
// kind and edited texts. The input is checked before the store is opened, then the rows go chunk
// by chunk into a ChunkedResult, whose End gives the command's status.
int Search(Context& ctx, SearchInput input) {
    if (auto refusal = CheckSearch(input)) throw Refused(refusal->message);
    const TimeView view = ctx.View();
    const Store store = ctx.OpenStore();
    ChunkedResult result(ctx, FlightLayout(input.whole), view);
    // The callback refers to the local `result`, so it must not be kept beyond this call.
    SearchInChunks(
        store, input, view, [&](const ResultSet& chunk) { result.Add(chunk); }, result.Fetch(),
        result.Texts());
    return result.End();
}

}  // namespace

void AddSearchCommands(CLI::App& app, Context& ctx) {
    // The options' values live as long as the callbacks that read them.
    struct Options {
        // `text` is the first argument of all four searches, `text2` the destination of od and
        // `order` the --ordem of voo.
        std::string text, text2, order;
        bool whole = false;
    };
    auto o = std::make_shared<Options>();
    // Captures `o` by reference because it is called just during this registration; the actions
    // below run later and so copy the pointer.
    const auto whole = [&o](CLI::App* search, const char* what) {
        search->add_flag("--completa", o->whole, what);
    };
    const char* kWholeTexts = "acrescenta ao resultado a rota e as observações completas";

    auto* voo = app.add_subcommand("voo", "voos cujo número contém o texto");
    voo->add_option("TEXT", o->text, "parte do número do voo")->required();
    voo->add_option("--ordem", o->order, "ordem: horario (padrão) ou voo")
        ->check(CLI::IsMember({"horario", "voo"}));
    SetAction(voo, ctx, [&ctx, o] {
        // Any order but "voo" means departure time, which covers both "horario" and an option left
        // out, where the text is empty.
        return Search(ctx,
                      {SearchKind::Number, Entry(o->text, kFlightNumberMax, "TEXT"), std::string(),
                       o->order == "voo" ? NumberOrder::FlightNumber : NumberOrder::LocalDeparture,
                       o->whole});
    });
    whole(voo, kWholeTexts);

    auto* od = app.add_subcommand("od", "voos de uma origem a um destino");
    od->add_option("ORIGIN", o->text, "ICAO de origem")->required();
    od->add_option("DEST", o->text2, "ICAO de destino")->required();
    SetAction(od, ctx, [&ctx, o] {
        return Search(ctx,
                      {SearchKind::OriginDestination, Entry(o->text, kIcaoMax, "ORIGIN"),
                       Entry(o->text2, kIcaoMax, "DEST"), NumberOrder::LocalDeparture, o->whole});
    });
    whole(od, kWholeTexts);

    auto* tipo = app.add_subcommand("tipo", "voos cujo tipo de aeronave contém o texto");
    tipo->add_option("TEXT", o->text, "parte do tipo da aeronave")->required();
    SetAction(tipo, ctx, [&ctx, o] {
        return Search(ctx, {SearchKind::Type,
                            Entry(o->text, kAircraftTypeMax, "TEXT"),
                            {},
                            NumberOrder::LocalDeparture,
                            o->whole});
    });
    whole(tipo, kWholeTexts);

    auto* rota = app.add_subcommand("rota", "voos cuja rota contém o texto (vazio: todos)");
    // Unlike the other searches, the text is not required: without it `text` stays empty, which
    // the help gives as meaning all flights.
    rota->add_option("TEXT", o->text, "parte da rota");
    SetAction(rota, ctx, [&ctx, o] {
        return Search(ctx, {SearchKind::Route,
                            Entry(o->text, kRouteMax, "TEXT"),
                            {},
                            NumberOrder::LocalDeparture,
                            o->whole});
    });
    whole(rota,
          "procura na rota completa e acrescenta ao resultado a rota e as observações "
          "completas");
}

}  // namespace rpl::cli
