// timetable and sorteio: the aerodrome timetable (optionally written as the printed report) and
// the random draw, with the window's edit rules and messages.
#include <fmt/format.h>

#include <memory>
#include <optional>
#include <ostream>

#include "cli/cli.h"
#include "cli/messages.h"
#include "core/error.h"
#include "core/output/report_title.h"
#include "core/planning/flight_fields.h"
#include "core/queries/draw.h"
#include "core/queries/timetable.h"
#include "core/settings/last_leg.h"
#include "core/settings/settings.h"
#include "core/text/edit_text.h"
#ifdef RPL_CLI_PDF
#include "cli/report_loader.h"
#endif

namespace rpl::cli {
namespace {

// Shows an aerodrome's timetable, as a table or a PDF, and draws a random flight. Both commands
// edit and check their options first, then open the store, query and report. The draw also keeps
// state between runs: the destination of the flight drawn goes to the settings file, and a later
// draw can take it as its origin.
struct TimetableOptions {
    std::string code, day = "ALL", airline, type, pdf;
    bool whole = false;
};

int Timetable(Context& ctx, const TimetableOptions& o) {
    // Comes before any query or writing, so a target refused here is left untouched.
    if (!o.pdf.empty()) ctx.RefuseStoreTarget("--pdf", o.pdf);
    // The limit passed is the text's own length, so a long word reaches the day parser and is
    // refused there as an unknown day.
    const auto day = TimetableDayFromText(EditText(o.day, o.day.size()));
    if (!day) throw Refused(kDayOption);
    const TimetableInput input{Entry(o.code, kIcaoMax, "ICAO"),
                               Entry(o.airline, kAirlineMax, "--empresa"),
                               Entry(o.type, kAircraftTypeMax, "--tipo"), *day, o.whole};
    // Refused before the store is even looked for, as in the window.
    if (auto refusal = CheckTimetable(input)) throw Refused(refusal->message);
    const TimeView view = ctx.View();
    Store store = ctx.OpenStore();
    // This check needs the store, so it cannot join the one above.
    if (auto refusal = CheckTimetableAerodrome(store, input.code)) throw Refused(refusal->message);
    // Must come before either query below; it takes the store as non-const, which is why `store`
    // is not const here.
    FillHora(store, input.code);
    if (o.pdf.empty()) {
        ChunkedResult result(ctx, TimetableLayout(o.whole), view);
        TimetableInChunks(
            store, input, view, [&](const ResultSet& chunk) { result.Add(chunk); }, result.Fetch(),
            result.Texts());
        return result.End();
    }
#ifdef RPL_CLI_PDF
    // The report needs all rows at once, since their cells are passed to the module as whole
    // arrays, so this path does not use chunks. An empty result still writes the PDF, and the
    // status then says that nothing was found.
    const ResultSet rows = RunTimetable(store, input, view);
    WriteReportPdf(ctx.moduleDir, rows, o.pdf, TimetableTitle(input), ReportTimeNote(view));
    ctx.ReportView(view, rows);
    ctx.ReportFound(rows.rowCount());
    return rows.empty() ? kNothingFound : kDone;
#else
    throw Error(kNoReportModule);
#endif
}

struct DrawOptions {
    std::string airline, from, to, type, minEet, maxEet;
    // Optional, so that a limit left out differs from 0, which the option accepts.
    std::optional<std::int64_t> maxNm;
};

// An empty text means no limit and gives nullopt, while a text that cannot be read is refused with
// the option's name. For example, "01:30" gives 90.
std::optional<int> Duration(const std::string& text, const char* option) {
    if (text.empty()) return std::nullopt;
    const auto minutes = ParseHoursMinutes(text);
    if (!minutes) throw Refused(NotADuration(option, text));
    return minutes;
}

int Sorteio(Context& ctx, const DrawOptions& o) {
    const auto settings = ctx.programDir / kSettingsFileName;
    DrawFilter filter;
    filter.airline = Entry(o.airline, kAirlineMax, "--empresa");
    // Tested before Entry because the word has six letters, more than the four of an ICAO code.
    // The comparison is with the edited text.
    if (EditText(o.from, o.from.size()) == "ULTIMO") {
        filter.from = LoadLastDestination(settings);
        // Without a kept destination there is no origin to use; going on with an empty one would
        // lose the condition the user asked for.
        if (filter.from.empty()) throw Refused(kNoLastDraw);
    } else {
        filter.from = Entry(o.from, kIcaoMax, "--de");
    }
    filter.to = Entry(o.to, kIcaoMax, "--para");
    filter.type = Entry(o.type, kAircraftTypeMax, "--tipo");
    filter.minEetMinutes = Duration(o.minEet, "--min-eet");
    filter.maxEetMinutes = Duration(o.maxEet, "--max-eet");
    filter.maxNm = o.maxNm;

    const TimeView view = ctx.View();
    const Store store = ctx.OpenStore();
    DrawRandom random = SeededDrawRandom();
    const DrawOutcome drawn = RunDraw(store, filter, view, random);
    // The window shows a flight of any airline after an unknown code; a script must not take
    // that flight for one of the airline asked for.
    if (drawn.message) {
        // Returning here also leaves the kept destination as it was.
        ctx.err << drawn.message->message << '\n';
        ctx.ReportFound(0);
        return kNothingFound;
    }
    const int status = WriteResult(ctx, drawn.rows, FlightLayout());
    ctx.ReportView(view, drawn.rows);
    if (drawn.rows.empty()) ctx.ReportFound(0);
    // Keeps the first row's destination for a later "--de ultimo": after a draw from SBGR to SBRJ,
    // the next one can start at SBRJ. Failing to keep it gives a warning and leaves the status
    // alone, as the flight has already been written.
    if (!drawn.rows.empty())
        if (const auto warning =
                KeepLastDestination(settings, Trimmed(drawn.rows.value(0, "dest"))))
            ctx.err << *warning << '\n';
    return status;
}

}  // namespace

// The option structs are shared with the callbacks because parsing fills them and the actions read
// them after this function has returned.
void AddTimetableCommands(CLI::App& app, Context& ctx) {
    auto t = std::make_shared<TimetableOptions>();
    auto* timetable = app.add_subcommand("timetable", "o quadro de horários de um aeródromo");
    // Not marked as required, so a missing code arrives as an empty text and is left to
    // CheckTimetable.
    timetable->add_option("ICAO", t->code, "ICAO do aeródromo (destino de algum voo)");
    timetable->add_option("--dia", t->day, "SEG, TER, QUA, QUI, SEX, SAB, DOM ou ALL (padrão)");
    timetable->add_option("--empresa", t->airline, "parte do ICAO da empresa (só com ALL)");
    timetable->add_option("--tipo", t->type, "parte do tipo da aeronave (só com ALL)");
    timetable->add_option("--pdf", t->pdf, "grava o relatório impresso (A4) neste arquivo PDF");
    timetable->add_flag("--completa", t->whole,
                        "acrescenta ao resultado a rota e as observações completas");
    SetAction(timetable, ctx, [&ctx, t] { return Timetable(ctx, *t); });

    auto d = std::make_shared<DrawOptions>();
    auto* sorteio = app.add_subcommand("sorteio", "sorteia um voo");
    sorteio->add_option("--empresa", d->airline, "ICAO da empresa");
    sorteio->add_option("--de", d->from, "ICAO de origem, ou ultimo: o destino do último sorteio");
    sorteio->add_option("--para", d->to, "ICAO de destino");
    sorteio->add_option("--tipo", d->type, "parte do tipo da aeronave");
    sorteio->add_option("--min-eet", d->minEet, "duração mínima, HH:MM");
    sorteio->add_option("--max-eet", d->maxEet, "duração máxima, HH:MM");
    sorteio->add_option("--max-nm", d->maxNm, "distância máxima em milhas náuticas")
        ->check(DecimalInteger(0, 100000));
    SetAction(sorteio, ctx, [&ctx, d] { return Sorteio(ctx, *d); });
}

}  // namespace rpl::cli
