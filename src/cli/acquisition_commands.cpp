// importar, carregar, baixar: the maintenance of the carrier files and of the flights in cs.
#include <memory>
#include <ostream>
#include <utility>

#include "cli/cli.h"
#include "core/acquisition/bulk_import.h"
#include "core/acquisition/download.h"
#include "core/acquisition/single_load.h"
#include "core/settings/settings.h"

namespace rpl::cli {
namespace {

int Failed(Context& ctx, const ImportFailed& e) {
    ctx.err << e.Labelled() << '\n';
    return kFailed;
}

int Importar(Context& ctx, const std::string& folder, bool all) {
    Store store = ctx.OpenStore();
    BulkImportResult result;
    try {
        result = all ? BulkImportAll(store, folder) : BulkImport(store, folder);
    } catch (const NoCarrierFiles& e) {
        throw Refused(e.what());
    } catch (const ImportFailed& e) {
        return Failed(ctx, e);
    }
    ctx.out << "arquivo\tguarda\tvoos\tdescartadas\n";
    for (const CarrierFileResult& f : result.files) {
        ctx.out << f.name << '\t' << (f.guard == GuardMode::kGuarded ? "sim" : "não") << '\t'
                << f.rows << '\t' << f.dropped << '\n';
        if (all)
            for (const DroppedLine& d : f.droppedLines)
                ctx.err << f.name << ':' << d.line << ": " << d.reason << '\n';
        else if (f.dropped)
            ctx.err << f.name << ": " << f.dropped
                    << " linha(s) descartada(s); a primeira: " << f.firstDropped << '\n';
    }
    ctx.out << "total\t\t" << result.rows << '\t' << result.dropped << '\n';
    ctx.out.flush();
    ctx.err << FlightCountText(result.rows) << '\n' << ValidityText(result.validity) << '\n';
    return kDone;
}

int Carregar(Context& ctx, const std::string& folder) {
    Store store = ctx.OpenStore();
    SingleLoadResult result;
    try {
        result = SingleLoad(store, folder);
    } catch (const ImportFailed& e) {
        return Failed(ctx, e);
    }
    ctx.out << "arquivo\tvoos\n"
            << EscapeTsv(result.file.filename().string()) << '\t' << result.rows << '\n';
    ctx.out.flush();
    ctx.err << FlightCountText(CountFlights(store)) << '\n';
    return kDone;
}

// With a template the table ends with the edition's date. Each row is printed as its file
// ends, so a long run shows where it stands.
class DownloadTable {
  public:
    DownloadTable(std::ostream& out, bool editions) : out_(out), editions_(editions) {}
    void Row(const DownloadResult& sofar) {
        Header();
        const FileDownload& f = sofar.files.back();
        out_ << f.name << '\t' << (f.stored ? "gravado" : "falhou") << '\t' << f.httpStatus << '\t'
             << f.bytes << '\t' << EscapeTsv(f.error);
        if (editions_) out_ << '\t' << sofar.edition;
        out_ << std::endl;
    }
    void Header() {
        if (std::exchange(header_, true)) return;
        out_ << "arquivo\tsituacao\thttp\tbytes\terro" << (editions_ ? "\tedicao\n" : "\n");
    }

  private:
    std::ostream& out_;
    bool editions_;
    bool header_ = false;
};

int Baixar(Context& ctx, DownloadOptions options) {
    const bool editions = !options.modelo.empty();
    const std::size_t count = editions ? options.carriers.size() : kCarrierCount;
    const auto progress = [&ctx](const FileProgress& p) {
        if (p.done == 0) ctx.err << p.index << '/' << p.count << ' ' << p.name << std::endl;
    };
    DownloadTable table(ctx.out, editions);
    DownloadResult result;
    try {
        result = DownloadCarrierFiles(options, progress,
                                      [&](const DownloadResult& sofar) { table.Row(sofar); });
    } catch (const DownloadInterrupted& e) {
        table.Header();
        ctx.err << e.what() << '\n';
        return kFailed;
    }
    table.Header();
    ctx.err << result.Stored() << " de " << count << " arquivos gravados em "
            << options.folder.string();
    if (editions) ctx.err << " (edição " << result.edition << ')';
    ctx.err << '\n';
    return result.Failed() == 0 ? kDone : kFailed;
}

}  // namespace

void AddAcquisitionCommands(CLI::App& app, Context& ctx) {
    // The options' values live as long as the callbacks that read them.
    struct Options {
        std::string folder = RplFolder();
        std::string server;  // empty: the setting, else the authority's server
        bool all = false;
        // Empty: the settings' Modelo and Companhias.
        std::string modelo, companhias, edicao;
    };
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
        options.server =
            o->server.empty() ? LoadServerSetting(settings, kDefaultServer) : o->server;
        options.folder = o->folder;
        const PublicationSetting publication = LoadPublicationSetting(settings);
        options.modelo = o->modelo.empty() ? publication.modelo : o->modelo;
        // A list or date typed on the command line is refused input; the settings' list fails.
        try {
            options.carriers = ParseCarrierList(o->companhias);
            if (!o->edicao.empty()) options.edition = CheckEditionDate(o->edicao);
        } catch (const Error& e) {
            throw Refused(e.what());
        }
        if (o->companhias.empty() && !options.modelo.empty())
            options.carriers = ParseCarrierList(publication.companhias);
        if (options.modelo.empty() && !(o->companhias.empty() && o->edicao.empty()))
            throw Refused("--companhias e --edicao pedem um modelo (--modelo ou chave Modelo)");
        return Baixar(ctx, std::move(options));
    });
}

}  // namespace rpl::cli
