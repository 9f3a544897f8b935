// montar, exportar, estatisticas: the timetable build, the timetable file, the figures.
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/cli.h"
#include "cli/messages.h"
#include "core/output/phpvms_export.h"
#include "core/output/statistics.h"
#include "core/output/timetable_build.h"
#include "core/output/timetable_export.h"
#include "core/text/cp1252.h"
#include "core/text/edit_text.h"

namespace rpl::cli {
namespace {

// Where an export goes, whatever its format: the file, replaced only when whole, or standard
// output. Every write is checked, so the first that fails ends the export, before any count.
class ExportOutput {
  public:
    ExportOutput(Context& ctx, const std::string& file) : ctx_(ctx) {
        if (!file.empty()) file_.emplace(file);
    }
    void Write(std::string_view bytes) {
        if (file_) {
            file_->WriteBytes(bytes);
            return;
        }
        ctx_.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!ctx_.out.good()) CheckOutput(ctx_.out);
    }
    void Finish() {
        if (file_)
            file_->Commit();
        else
            CheckOutput(ctx_.out);
    }

  private:
    Context& ctx_;
    std::optional<TimetableFileWriter> file_;
};

// The schedule for a virtual airline's website, in UTF-8 as phpVMS reads it.
std::size_t ExportSchedule(const Store& store, ExportOutput& out, const std::string& airline) {
    const std::string code = EditText(airline, kAirlineMax);
    return ExportPhpVms(store, code, [&](const std::string& record) { out.Write(record); });
}

// The timetable file's bytes: a redirect makes the same file as --saida.
std::size_t ExportTimetableFile(const Store& store, ExportOutput& out) {
    std::size_t count = 0;
    ExportTimetable(store, [&](const std::string& line) {
        out.Write(Utf8ToCp1252(line) + "\r\n");
        ++count;
    });
    return count;
}

}  // namespace

void AddOutputCommands(CLI::App& app, Context& ctx) {
    auto* montar = app.add_subcommand(
        "montar", "monta a tabela horária de todos os aeródromos de chegada em timetable");
    SetAction(montar, ctx, [&ctx] {
        Store store = ctx.OpenStore();
        const TimetableBuild b = BuildAllTimetables(store, ctx.Fuso());
        if (b.aerodromes == 0) {
            ctx.err << kNoResultsText << '\n';
            return kNothingFound;
        }
        // A confirmation, not a result: stdout holds only result tables.
        ctx.err << AerodromeCountText(b.aerodromes) << '\n'
                << b.rowsAppended << kRowsAppended << '\n';
        return kDone;
    });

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
        if (!o->file.empty()) ctx.RefuseStoreTarget("--saida", o->file);
        const Store store = ctx.OpenStore();
        if (o->format != "phpvms" && !o->airline.empty()) throw Refused(kAirlineOnlyPhpvms);
        const std::string airline = Entry(o->airline, kAirlineMax, "--empresa");
        // Row by row, so memory stays flat however large the table.
        ExportOutput out(ctx, o->file);
        const std::size_t count = o->format == "phpvms" ? ExportSchedule(store, out, airline)
                                                        : ExportTimetableFile(store, out);
        out.Finish();
        ctx.err << ExportedText(count) << '\n';
        if (o->format == "phpvms" && count == 0) ctx.ReportFound(0);
        return o->format == "phpvms" && count == 0 ? static_cast<int>(kNothingFound)
                                                   : static_cast<int>(kDone);
    });

    auto* estatisticas =
        app.add_subcommand("estatisticas", "voos por aeródromo de chegada, e quantos aeródromos");
    SetAction(estatisticas, ctx, [&ctx] {
        const Store store = ctx.OpenStore();
        static constexpr GridColumn kLayout[] = {{"dest", 40}, {"voos", 40}};
        const ResultSet rows = FlightsPerAerodrome(store);
        const int status = WriteResult(ctx, rows, kLayout);
        if (rows.empty())
            ctx.err << kNoResultsText << '\n';
        else
            ctx.Note(std::to_string(ArrivalAerodromes(store).rowCount()));
        return status;
    });
}

}  // namespace rpl::cli
