// montar, exportar, estatisticas: the timetable build, the timetable file, the figures.
#include <filesystem>
#include <memory>
#include <ostream>

#include "cli/cli.h"
#include "core/output/phpvms_export.h"
#include "core/output/statistics.h"
#include "core/output/timetable_build.h"
#include "core/output/timetable_export.h"
#include "core/text/cp1252.h"
#include "core/text/edit_text.h"

namespace rpl::cli {
namespace {

// The schedule for a virtual airline's website, in UTF-8 as phpVMS reads it.
int ExportSchedule(Context& ctx, const Store& store, const std::string& file,
                   const std::string& airline) {
    const std::string code = EditText(airline, kAirlineMax);
    std::size_t count = 0;
    if (!file.empty()) {
        TimetableFileWriter writer(file);
        count = ExportPhpVms(store, code,
                             [&](const std::string& record) { writer.WriteBytes(record); });
        // Reached only when the whole export came through; an exception leaves the writer
        // uncommitted.
        writer.Commit();
    } else {
        // Records go out as they are, in UTF-8, unlike the timetable format below, which is
        // converted to Windows-1252.
        count = ExportPhpVms(store, code, [&](const std::string& record) { ctx.out << record; });
        ctx.out.flush();
    }
    // The count goes to err, so redirected output holds records only.
    ctx.err << ExportedText(count) << '\n';
    return count == 0 ? kNothingFound : kDone;
}

}  // namespace

// Each action runs after this function has returned, so it captures the shared_ptr to its options
// by value.
void AddOutputCommands(CLI::App& app, Context& ctx) {
    auto* montar = app.add_subcommand(
        "montar", "monta a tabela horária de todos os aeródromos de chegada em timetable");
    SetAction(montar, ctx, [&ctx] {
        // Not const, because the build appends rows to this store.
        Store store = ctx.OpenStore();
        const TimetableBuild b = BuildAllTimetables(store, ctx.Fuso());
        if (b.aerodromes == 0) {
            ctx.err << kNoResultsText << '\n';
            return kNothingFound;
        }
        ctx.out << AerodromeCountText(b.aerodromes) << '\n'
                << b.rowsAppended << " linhas acrescentadas a timetable\n";
        return kDone;
    });

    // The initial format stands when --formato is not given, so the action always finds one of the
    // two names.
    struct Options {
        std::string file, format = "timetable", airline;
    };
    auto o = std::make_shared<Options>();
    auto* exportar = app.add_subcommand(
        "exportar", "as instruções INSERT de timetable (saída padrão, ou o arquivo)");
    exportar->add_option("--saida", o->file, "o arquivo a gravar (Windows-1252, CR LF)");
    exportar
        ->add_option("--formato", o->format,
                     "timetable (padrão): as instruções INSERT; phpvms: os voos de cs em CSV "
                     "para a importação do phpVMS 7")
        ->check(CLI::IsMember({"timetable", "phpvms"}));
    exportar->add_option("--empresa", o->airline,
                         "só os voos desta empresa (com --formato phpvms)");
    SetAction(exportar, ctx, [&ctx, o] {
        const Store store = ctx.OpenStore();
        std::error_code ec;
        // Compares the files themselves, so another spelling of the path or a link to the store is
        // caught too. A target that does not exist yet yields false through ec instead of
        // throwing. The test comes before any writer is opened on that path.
        if (!o->file.empty() && std::filesystem::equivalent(o->file, ctx.StorePath(), ec))
            throw Refused("--saida: é o próprio banco de dados");
        // The phpvms format leaves here, so the --empresa refusal below concerns the timetable
        // format alone.
        if (o->format == "phpvms") return ExportSchedule(ctx, store, o->file, o->airline);
        if (!o->airline.empty()) throw Refused("--empresa: só com --formato phpvms");
        std::size_t count = 0;
        if (!o->file.empty()) {
            TimetableFileWriter file(o->file);
            ExportTimetable(store, [&](const std::string& line) {
                file.WriteLine(line);
                ++count;
            });
            file.Commit();
        } else {
            // The same bytes as the saved file, so a redirect makes the same file; row by row,
            // so memory stays flat however large the table.
            ExportTimetable(store, [&](const std::string& line) {
                ctx.out << Utf8ToCp1252(line) << "\r\n";
                // FdOutput notices a failed write only when its 64 KiB buffer is sent, so the
                // export stops at the row that triggers it. CheckOutput then throws, which also
                // leaves ExportTimetable.
                if (!ctx.out.good()) CheckOutput(ctx.out);  // a full disk ends the export
                ++count;
            });
            // Sends the last, partly filled buffer, so the count below is printed only after every
            // byte was accepted.
            CheckOutput(ctx.out);
        }
        ctx.err << ExportedText(count) << '\n';
        // The cast gives this return the same type as ExportSchedule's, as a lambda with a deduced
        // return type needs. An empty timetable is still kDone here, whereas ExportSchedule yields
        // kNothingFound for zero records.
        return static_cast<int>(kDone);
    });

    auto* estatisticas =
        app.add_subcommand("estatisticas", "voos por aeródromo de chegada, e quantos aeródromos");
    SetAction(estatisticas, ctx, [&ctx] {
        const Store store = ctx.OpenStore();
        // WriteResult uses only the field names; the numbers have no effect on this output.
        static constexpr GridColumn kLayout[] = {{"dest", 40}, {"voos", 40}};
        const ResultSet rows = FlightsPerAerodrome(store);
        // The table goes to out, and the number of arrival aerodromes comes from a second query
        // and goes to err.
        const int status = WriteResult(ctx.out, rows, kLayout);
        if (rows.empty())
            ctx.err << kNoResultsText << '\n';
        else
            ctx.err << ArrivalAerodromes(store).rowCount() << '\n';
        return status;
    });
}

}  // namespace rpl::cli
