// importar, carregar, baixar: the maintenance of the carrier files and of the flights in cs.
#include <algorithm>
#include <memory>
#include <ostream>
#include <utility>

#include <fmt/format.h>

#include "cli/cli.h"
#include "cli/messages.h"
#include "core/acquisition/bulk_import.h"
#include "core/acquisition/download.h"
#include "core/acquisition/single_load.h"
#include "core/settings/settings.h"

namespace rpl::cli {
namespace {

// The file is named with its folder, so the user knows where it was looked for.
int Failed(Context& ctx, const std::filesystem::path& folder, const ImportFailed& e) {
    const std::string what = InPortuguese(e.what());
    // An empty file() means the failure belongs to no single file, so its text stands alone.
    // Otherwise folder "dados" and file "x.txt" give "dados/x.txt: " and the text.
    if (e.file().empty())
        ctx.err << what << '\n';
    else
        ctx.err << (folder / e.file()).string() << ": " << what << '\n';
    return kFailed;
}

// The table is begun only after the import has returned, so a failed import leaves nothing on the
// output. An error from OpenStore passes through to RunAction, which gives kFailed.
int Importar(Context& ctx, const std::string& folder, bool all) {
    Store store = ctx.OpenStore();
    BulkImportResult result;
    try {
        result = all ? BulkImportAll(store, folder) : BulkImport(store, folder);
    } catch (const NoCarrierFiles& e) {
        // Rethrown as Refused for exit status 2; an ImportFailed goes through Failed and gives 3.
        throw Refused(e.what());
    } catch (const ImportFailed& e) {
        return Failed(ctx, folder, e);
    }
    // Written straight to err, so --quiet does not drop these, unlike the two Note lines at the
    // end.
    for (const std::string& note : result.notes) ctx.err << note << '\n';
    ResultWriter table = ctx.Writer();
    table.Begin({"arquivo", "guarda", "voos", "descartadas"});
    for (const CarrierFileResult& f : result.files) {
        // The cells are views, so the numbers' texts need names that live until Row has returned.
        const std::string rows = std::to_string(f.rows), dropped = std::to_string(f.dropped);
        const std::string_view cells[] = {f.name, f.guard == GuardMode::kGuarded ? "sim" : "não",
                                          rows, dropped};
        table.Row(cells);
        // The else below pairs with this if: with --todas each dropped line is listed with its
        // number, otherwise one line per file gives the count and the first reason.
        if (all)
            for (const DroppedLine& d : f.droppedLines)
                ctx.err << f.name << ':' << d.line << ": " << InPortuguese(d.reason) << '\n';
        else if (f.dropped)
            ctx.err << f.name << ": " << f.dropped
                    << " linha(s) descartada(s); a primeira: " << InPortuguese(f.firstDropped)
                    << '\n';
    }
    const std::string rows = std::to_string(result.rows), dropped = std::to_string(result.dropped);
    // The empty second cell keeps the total under the same four columns that Begin declared.
    const std::string_view total[] = {"total", "", rows, dropped};
    table.Row(total);
    table.End();
    ctx.Note(FlightCountText(result.rows));
    ctx.Note(ValidityText(result.validity));
    return kDone;
}

int Carregar(Context& ctx, const std::string& folder) {
    Store store = ctx.OpenStore();
    SingleLoadResult result;
    try {
        result = SingleLoad(store, folder);
    } catch (const ImportFailed& e) {
        return Failed(ctx, folder, e);
    }
    ResultWriter table = ctx.Writer();
    table.Begin({"arquivo", "voos"});
    // filename().string() is a temporary; it is kept in a named string because a view of it in
    // cells would dangle.
    const std::string name = result.file.filename().string(), rows = std::to_string(result.rows);
    const std::string_view cells[] = {name, rows};
    table.Row(cells);
    table.End();
    // The table's figure is this file's rows, while this count is taken from the store after the
    // load.
    ctx.Note(FlightCountText(CountFlights(store)));
    return kDone;
}

// With a template the table ends with the edition's date. Each row is written as its file
// ends, so a long run shows where it stands.
class DownloadTable {
  public:
    DownloadTable(const Context& ctx, bool editions) : writer_(ctx.Writer()), editions_(editions) {}
    void Row(const DownloadResult& sofar) {
        Header();
        // The last entry is the file that has just ended, so Row must not be called while files is
        // empty.
        const FileDownload& f = sofar.files.back();
        const std::string status = std::to_string(f.httpStatus), bytes = std::to_string(f.bytes);
        std::vector<std::string_view> cells = {f.name, f.stored ? "gravado" : "falhou", status,
                                               bytes, f.error};
        // The sixth cell goes with the sixth column that Header adds under the same flag; the two
        // must change together.
        if (editions_) cells.push_back(sofar.edition);
        writer_.Row(cells);
        out_flush();
    }
    void Header() {
        // exchange sets the flag and yields its old value, so the first call writes the header and
        // later ones return here.
        if (std::exchange(header_, true)) return;
        std::vector<std::string> columns = {"arquivo", "situacao", "http", "bytes", "erro"};
        if (editions_) columns.push_back("edicao");
        writer_.Begin(std::move(columns));
    }
    void End() {
        // A run that ended before its first row still gets its header, so the writer is begun
        // before it is ended.
        Header();
        writer_.End();
    }

  private:
    void out_flush() { writer_.Flush(); }
    ResultWriter writer_;
    bool editions_;
    bool header_ = false;
};

int Baixar(Context& ctx, DownloadOptions options) {
    const bool editions = !options.modelo.empty();
    // The number of files expected, for the summary: the carriers asked for with a template, else
    // the fixed set.
    const std::size_t count = editions ? options.carriers.size() : kCarrierCount;
    const auto progress = [&ctx](const FileProgress& p) {
        // Only reports with done at 0 print, so further progress on a file adds no lines. Index 3
        // of 33 starts the line with "3/33".
        if (p.done == 0 && !ctx.quiet)
            ctx.err << p.index << '/' << p.count << ' ' << p.name << std::endl;
    };
    DownloadTable table(ctx, editions);
    DownloadResult result;
    try {
        result = DownloadCarrierFiles(options, progress,
                                      [&](const DownloadResult& sofar) { table.Row(sofar); });
    } catch (const DownloadInterrupted& e) {
        // The rows of the files that ended are already out; ending the table here keeps the output
        // well formed before the run reports failure.
        table.End();
        ctx.err << e.what() << '\n';
        return kFailed;
    }
    table.End();
    const std::string summary = DownloadSummary(result.Stored(), count, options.folder.string(),
                                                editions ? result.edition : std::string());
    // Files that failed make the run a failure, and that line says how many: always written.
    if (result.Failed() == 0) {
        ctx.Note(summary);
        return kDone;
    }
    ctx.err << summary << '\n';
    // An edition lists carriers that are not in every week's edition: those answer 404. The
    // edition was found and what it holds was stored, so the run is done, and says what it kept.
    const auto absent = [](const FileDownload& f) { return !f.stored && f.httpStatus == 404; };
    // With three carriers, two stored and one 404 go on to kDone; two stored and one 500 fail, and
    // so do three 404s, since nothing was stored.
    if (!editions || result.Stored() == 0 ||
        !std::all_of(result.files.begin(), result.files.end(),
                     [&](const FileDownload& f) { return f.stored || absent(f); }))
        return kFailed;
    // The conditional picks which string to append to, and a name gets ", " before it only when
    // that string already has one: A and C stored with B absent give "A, C" and "B".
    std::string stored, missing;
    for (const FileDownload& f : result.files)
        (f.stored ? stored : missing) +=
            (f.stored ? stored : missing).empty() ? f.name : ", " + f.name;
    // The pattern is read at run time, so the compiler does not check its placeholders against
    // these two arguments, stored first.
    ctx.err << fmt::format(fmt::runtime(kPartialEdition), stored, missing) << '\n';
    return kDone;
}

}  // namespace

// The actions hold ctx by reference, so ctx must outlive the app and the run of its commands.
void AddAcquisitionCommands(CLI::App& app, Context& ctx) {
    // The options' values live as long as the callbacks that read them.
    struct Options {
        // Evaluated when the commands are registered, before the command line is read; --pasta
        // then overwrites it.
        std::string folder = RplFolder();
        std::string server;  // empty: the setting, else the authority's server
        bool all = false;
        // Empty: the settings' Modelo and Companhias.
        std::string modelo, companhias, edicao;
    };
    // The three commands share this one object, which stays at one address because add_option
    // keeps references to its fields. Each action's copy of the pointer keeps it alive after this
    // function returns.
    auto o = std::make_shared<Options>();

    auto* importar = app.add_subcommand(
        "importar", "importação completa: substitui os voos pelos dos 33 arquivos da pasta");
    importar->add_option("--pasta", o->folder, "a pasta dos arquivos das companhias");
    importar->add_flag("--todas", o->all,
                       "todos os arquivos de companhia da pasta (<ICAO>-CS.TXT ou "
                       "Cia_<ICAO>_CS.txt), em ordem de nome, com linhas inválidas descartadas");
    SetAction(importar, ctx, [&ctx, o] { return Importar(ctx, o->folder, o->all); });

    auto* carregar = app.add_subcommand(
        "carregar", "acrescenta os voos do arquivo vrg-cs.txt da pasta aos que já estão no banco");
    carregar->add_option("--pasta", o->folder, "a pasta dos arquivos das companhias");
    SetAction(carregar, ctx, [&ctx, o] { return Carregar(ctx, o->folder); });

    auto* baixar = app.add_subcommand(
        "baixar",
        "baixa os 33 arquivos das companhias do servidor, ou, com um modelo, as companhias de uma "
        "edição semanal");
    baixar->add_option(
        "--servidor", o->server,
        "o endereço do servidor (http:// ou https://); padrão: chave Servidor da seção "
        "Download de rpl_zavok.ini, senão o servidor da autoridade");
    baixar->add_option("--pasta", o->folder, "a pasta onde os arquivos são gravados");
    baixar->add_option("--modelo", o->modelo,
                       "o endereço do arquivo de uma companhia numa edição semanal, com {data} "
                       "(AAAA-MM-DD) e {icao}; padrão: chave Modelo da seção Download");
    baixar->add_option("--companhias", o->companhias,
                       "as companhias a baixar com o modelo, separadas por vírgulas; padrão: "
                       "chave Companhias da seção Download");
    baixar->add_option("--edicao", o->edicao,
                       "a data da edição (AAAA-MM-DD); padrão: a mais recente dos últimos 7 dias");
    SetAction(baixar, ctx, [&ctx, o] {
        const auto settings = ctx.programDir / kSettingsFileName;
        DownloadOptions options;
        // What is typed wins over the settings file, and kDefaultServer is passed as the fallback.
        // The template below follows the same order, but has no built-in default.
        options.server =
            o->server.empty() ? LoadServerSetting(settings, kDefaultServer) : o->server;
        options.folder = o->folder;
        const PublicationSetting publication = LoadPublicationSetting(settings);
        options.modelo = o->modelo.empty() ? publication.modelo : o->modelo;
        // What is typed and what the settings give are checked alike, before any fetch.
        try {
            // The settings' list counts only when there is a template. With Companhias set but
            // Modelo empty, the empty typed list is parsed instead, and the plain download goes
            // ahead.
            options.carriers = ParseCarrierList(o->companhias.empty() && !options.modelo.empty()
                                                    ? publication.companhias
                                                    : o->companhias);
            options.edition = o->edicao;
            // Carriers or an edition typed without a template from either source are refused.
            // Refused does not derive from Error, so it passes the catch below unchanged.
            if (options.modelo.empty() && !(o->companhias.empty() && o->edicao.empty()))
                throw Refused(kNeedTemplate);
            CheckDownloadOptions(options);
        } catch (const Error& e) {
            // An Error left as it is would give status 3; here nothing has been fetched yet, so
            // bad options give 2.
            throw Refused(e.what());
        }
        // Outside the try on purpose: an Error during the download itself must keep status 3.
        return Baixar(ctx, std::move(options));
    });
}

}  // namespace rpl::cli
