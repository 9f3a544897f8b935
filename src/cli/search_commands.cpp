// voo, od, tipo, rota: the four searches, with the window's edit rules and messages.
#include <ostream>

#include "cli/cli.h"
#include "core/text/edit_text.h"

namespace rpl::cli {
namespace {

int Search(Context& ctx, SearchInput input) {
    if (auto refusal = CheckSearch(input)) throw Refused(refusal->message);
    const Store store = ctx.OpenStore();
    const ResultSet rows = RunSearch(store, input, ctx.Fuso());
    const int status = WriteResult(ctx.out, rows, FlightLayout());
    ctx.err << (rows.empty() ? std::string(kNoResultsText) : FoundText(rows.rowCount())) << '\n';
    return status;
}

}  // namespace

void AddSearchCommands(CLI::App& app, Context& ctx) {
    // Owned by the app's callbacks for the whole run.
    static std::string text, text2, order;

    auto* voo = app.add_subcommand("voo", "voos cujo número contém o texto");
    voo->add_option("TEXT", text, "parte do número do voo")->required();
    voo->add_option("--ordem", order, "ordem: horario (padrão) ou voo")
        ->check(CLI::IsMember({"horario", "voo"}));
    SetAction(voo, ctx, [&ctx] {
        return Search(ctx,
                      {SearchKind::Number, EditText(text, kFlightNumberMax), std::string(),
                       order == "voo" ? NumberOrder::FlightNumber : NumberOrder::LocalDeparture});
    });

    auto* od = app.add_subcommand("od", "voos de uma origem a um destino");
    od->add_option("ORIGIN", text, "ICAO de origem")->required();
    od->add_option("DEST", text2, "ICAO de destino")->required();
    SetAction(od, ctx, [&ctx] {
        return Search(ctx, {SearchKind::OriginDestination, EditText(text, kIcaoMax),
                            EditText(text2, kIcaoMax)});
    });

    auto* tipo = app.add_subcommand("tipo", "voos cujo tipo de aeronave contém o texto");
    tipo->add_option("TEXT", text, "parte do tipo da aeronave")->required();
    SetAction(tipo, ctx, [&ctx] {
        return Search(ctx, {SearchKind::Type, EditText(text, kAircraftTypeMax), {}});
    });

    auto* rota = app.add_subcommand("rota", "voos cuja rota contém o texto (vazio: todos)");
    rota->add_option("TEXT", text, "parte da rota");
    SetAction(rota, ctx, [&ctx] {
        return Search(ctx, {SearchKind::Route, EditText(text, kRouteMax), {}});
    });
}

}  // namespace rpl::cli
