// plano, partidas and planejar: a flight's card (or the flight planner's address for it), the
// next departures of an aerodrome, and the combined search of the planning page.
#include <chrono>
#include <memory>
#include <ostream>
#include <variant>

#include "cli/cli.h"
#include "cli/messages.h"
#include "core/aerodromes/local_time.h"
#include "core/planning/flight_card.h"
#include "core/queries/departures.h"
#include "core/queries/plan_search.h"
#include "core/queries/timetable.h"
#include "core/text/edit_text.h"

namespace rpl::cli {
namespace {

// Looks flights up for planning: the cards of one flight number, the coming departures of an
// aerodrome, or a search by combined criteria. Registration binds each command's options to a
// shared struct, and its callback hands them to the function that does the work. Each function
// settles its texts first, then takes the time view, opens the store, queries and writes, so
// refused input ends the command before the store is opened. The function's return value is the
// command's status.
struct PlanOptions {
    std::string voo, dep;
    bool simbrief = false;
};

// One number can belong to several flights, so this loops over the matches and writes a card or a
// dispatch address for each. A flight that is skipped leaves no trace in the output table.
int Plano(Context& ctx, const PlanOptions& o) {
    const std::string voo = Entry(o.voo, kFlightNumberMax, "VOO");
    // The option is required, but an empty argument still satisfies that, so emptiness is tested
    // here.
    if (voo.empty()) throw Refused(kNoFlightNumber);
    const std::string dep = Entry(o.dep, kIcaoMax, "--dep");
    const TimeView view = ctx.View();
    const Store store = ctx.OpenStore();
    const auto flights = FlightsNumbered(store, voo, dep);
    // In TSV a card is its campo<TAB>valor lines; in CSV and JSON each card is a row, its campos
    // the columns.
    const bool lines = ctx.format == Format::kTsv;
    ResultWriter table = ctx.Writer();
    // Stays true until something is written. It places the blank line between TSV cards, makes
    // Begin run once, and after the loop tells that nothing was found.
    bool first = true;
    for (const std::int64_t linha : flights) {
        const auto card = BuildFlightCard(
            store, linha,
            {view.fuso, view.mode == TimeMode::Aerodromo, view.date, CardAnchor::Departure},
            TodayUtc());
        // With --data, the flights that fly on that date (read as every query reads it).
        if (!card || !card->operatesOnDate) continue;
        // Past the data's last date there is no day to plan the flight for.
        if (o.simbrief && !card->departureDay) {
            // Goes to err so that out holds results alone. As `first` is untouched, a run where
            // each flight ends here returns kNothingFound.
            ctx.err << voo << ": " << kNoDispatchDateText << '\n';
            continue;
        }
        if (lines) {
            if (o.simbrief)
                ctx.out << SimbriefAddress(card->dispatch) << '\n';
            else
                ctx.out << (first ? "" : "\n") << card->Tsv();
        } else {
            // The header comes from the first card written. Later cards are matched to it by
            // position, not by campo, so the cards must list the same campos in the same order.
            std::vector<std::string> columns, values;
            if (o.simbrief) {
                columns.emplace_back("simbrief");
                values.push_back(SimbriefAddress(card->dispatch));
            } else {
                for (const CardLine& l : card->lines) {
                    columns.emplace_back(l.campo);
                    values.push_back(l.valor);
                }
            }
            if (first) table.Begin(std::move(columns));
            // The views point into `values`, which must stay unchanged until Row returns.
            const std::vector<std::string_view> cells(values.begin(), values.end());
            table.Row(cells);
        }
        first = false;
    }
    // Runs even when no card was written, so JSON still yields a valid empty array.
    if (!lines) table.End();
    if (first) {
        ctx.ReportFound(0);
        return kNothingFound;
    }
    return kDone;
}

struct DeparturesOptions {
    std::string icao;
    int hours = 3;
};

int Partidas(Context& ctx, const DeparturesOptions& o) {
    const std::string icao = Entry(o.icao, kIcaoMax, "ICAO");
    if (icao.empty()) throw Refused(kNoAerodromeText);
    const TimeView view = ctx.View();
    const Store store = ctx.OpenStore();
    // With --data the span starts at the local midnight of that date; otherwise it starts now,
    // with the fraction of a second dropped.
    const auto from =
        view.date ? LocalMidnight(*view.date, icao, view)
                  : std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const ResultSet rows = NextDepartures(store, icao, from, o.hours, view);
    const int status = WriteResult(ctx, rows, DeparturesLayout());
    ctx.ReportView(view, rows);
    ctx.ReportFound(rows.rowCount());
    return status;
}

// Takes the texts by value because three of them are replaced by their edited form before being
// read.
int Planejar(Context& ctx, PlanTexts texts) {
    texts.airline = Entry(texts.airline, kAirlineMax, "--empresa");
    texts.type = Entry(texts.type, kAircraftTypeMax, "--tipo");
    texts.route = Entry(texts.route, kRouteMax, "--rota");
    // The origin, destination, window and limit texts arrive here as typed; Entry was applied to
    // the other three alone.
    auto read = ReadPlanTexts(texts);
    if (const auto* refusal = std::get_if<PlanRefusal>(&read)) throw Refused(refusal->message);
    const TimeView view = ctx.View();
    const Store store = ctx.OpenStore();
    // std::get relies on the refusal having been thrown above.
    const ResultSet rows = RunPlan(store, std::get<PlanInput>(read), view);
    const int status = WriteResult(ctx, rows, PlanLayout());
    ctx.ReportView(view, rows);
    ctx.ReportFound(rows.rowCount());
    return status;
}

}  // namespace

// CLI11 writes the parsed values through references to the struct fields, after this function has
// returned. The shared_ptr copies in the callbacks keep those fields alive, while `ctx` is held by
// reference and must outlive the parse.
void AddPlanningCommands(CLI::App& app, Context& ctx) {
    auto p = std::make_shared<PlanOptions>();
    auto* plano = app.add_subcommand(
        "plano", "a ficha do voo de número VOO (ou o endereço do SimBrief para ele)");
    plano->add_option("VOO", p->voo, "o número do voo, exato")->required();
    plano->add_option("--dep", p->dep, "só os que partem deste aeródromo");
    plano->add_flag("--simbrief", p->simbrief, "o endereço de despacho do SimBrief, um por voo");
    SetAction(plano, ctx, [&ctx, p] { return Plano(ctx, *p); });

    auto d = std::make_shared<DeparturesOptions>();
    auto* partidas = app.add_subcommand(
        "partidas",
        "os voos que partem do aeródromo nas próximas horas (desde agora, ou desde "
        "0h de --data)");
    partidas->add_option("ICAO", d->icao, "ICAO do aeródromo")->required();
    partidas->add_option("--horas", d->hours, "quantas horas à frente, de 1 a 48 (padrão 3)")
        ->check(DecimalInteger(1, 48));
    SetAction(partidas, ctx, [&ctx, d] { return Partidas(ctx, *d); });

    auto t = std::make_shared<PlanTexts>();
    auto* planejar = app.add_subcommand(
        "planejar", "os voos que atendem a todos os critérios dados (a página Planejar)");
    planejar->add_option("--de", t->from, "ICAO de origem (vários separados por vírgulas)");
    planejar->add_option("--para", t->to, "ICAO de destino (vários separados por vírgulas)");
    planejar->add_option("--empresa", t->airline, "o ICAO da empresa (início do número do voo)");
    planejar->add_option("--tipo", t->type, "parte do tipo da aeronave");
    planejar->add_option("--partida", t->window,
                         "partida local entre HH:MM-HH:MM (pode passar da meia-noite)");
    planejar->add_option("--max-eet", t->maxEet, "duração máxima, HH:MM");
    planejar->add_option("--max-nm", t->maxNm, "distância máxima em milhas náuticas");
    planejar->add_option("--rota", t->route, "parte da rota completa");
    SetAction(planejar, ctx, [&ctx, t] { return Planejar(ctx, *t); });
}

}  // namespace rpl::cli
