// timetable and sorteio: the aerodrome timetable (optionally written as the printed report) and
// the random draw, with the window's edit rules and messages.
#include <memory>
#include <ostream>

#include "cli/cli.h"
#include "core/error.h"
#include "core/queries/draw.h"
#include "core/queries/timetable.h"
#include "core/text/edit_text.h"
#ifdef RPL_CLI_PDF
#include "report/pdf_file.h"
#endif

namespace rpl::cli {
namespace {

struct TimetableOptions {
    std::string code, day = "ALL", airline, type, pdf;
};

int Timetable(Context& ctx, const TimetableOptions& o) {
    const auto day = TimetableDayFromText(EditText(o.day, o.day.size()));
    if (!day) throw Refused("--dia: SEG, TER, QUA, QUI, SEX, SAB, DOM ou ALL");
    const TimetableInput input{EditText(o.code, kIcaoMax), EditText(o.airline, kAirlineMax),
                               EditText(o.type, kAircraftTypeMax), *day};
    // The empty code is refused before the store is even looked for, as in the window.
    if (input.code.empty()) throw Refused(kNoAerodromeText);
    Store store = ctx.OpenStore();
    if (auto refusal = CheckTimetable(store, input)) throw Refused(refusal->message);
    FillHora(store, input.code);
    const ResultSet rows = RunTimetable(store, input, ctx.Fuso());
    int status = rows.empty() ? kNothingFound : kDone;
    if (o.pdf.empty()) {
        status = WriteResult(ctx.out, rows, TimetableLayout());
    } else {
#ifdef RPL_CLI_PDF
        report::WriteReportPdf(rows, o.pdf);
#else
        throw Error("--pdf: rpl_zavok-cli foi construído sem o relatório impresso");
#endif
    }
    ctx.err << (rows.empty() ? std::string(kNoResultsText) : FoundText(rows.rowCount())) << '\n';
    return status;
}

int Sorteio(Context& ctx, const std::string& airline) {
    const Store store = ctx.OpenStore();
    DrawRandom random = SeededDrawRandom();
    const DrawOutcome drawn = RunDraw(store, EditText(airline, kAirlineMax), ctx.Fuso(), random);
    if (drawn.message) ctx.err << drawn.message->message << '\n';
    WriteResult(ctx.out, drawn.rows, FlightLayout());
    // The draw itself always succeeds; only an empty store leaves nothing to show.
    return drawn.rows.empty() ? kNothingFound : kDone;
}

}  // namespace

void AddTimetableCommands(CLI::App& app, Context& ctx) {
    auto t = std::make_shared<TimetableOptions>();
    auto* timetable = app.add_subcommand("timetable", "o quadro de horários de um aeródromo");
    timetable->add_option("ICAO", t->code, "ICAO do aeródromo (destino de algum voo)");
    timetable->add_option("--dia", t->day, "SEG, TER, QUA, QUI, SEX, SAB, DOM ou ALL (padrão)");
    timetable->add_option("--empresa", t->airline, "parte do ICAO da empresa (só com ALL)");
    timetable->add_option("--tipo", t->type, "parte do tipo da aeronave (só com ALL)");
    timetable->add_option("--pdf", t->pdf, "grava o relatório impresso (A4) neste arquivo PDF");
    SetAction(timetable, ctx, [&ctx, t] { return Timetable(ctx, *t); });

    auto airline = std::make_shared<std::string>();
    auto* sorteio = app.add_subcommand("sorteio", "sorteia um voo");
    sorteio->add_option("--empresa", *airline, "ICAO da empresa");
    SetAction(sorteio, ctx, [&ctx, airline] { return Sorteio(ctx, *airline); });
}

}  // namespace rpl::cli
