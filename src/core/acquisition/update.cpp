/*
 * Turns the publication setting into a download request, and the results of a download and an
 * import into one text; neither function fetches or imports anything itself.
 */
#include "core/acquisition/update.h"

#include <fmt/format.h>

#include "core/settings/settings.h"

namespace rpl {

std::optional<DownloadOptions> EditionDownload(const std::filesystem::path& settingsFile,
                                               const std::filesystem::path& folder) {
    const PublicationSetting publication = LoadPublicationSetting(settingsFile);
    // Returning here leaves Companhias unparsed, so a malformed list throws only when a template
    // is set.
    if (publication.modelo.empty()) return std::nullopt;
    // The edition and today stay unset, so the latest edition of the last seven days is looked
    // for; cancel stays null unless the caller sets it.
    DownloadOptions options;
    options.folder = folder;
    options.modelo = publication.modelo;
    options.carriers = ParseCarrierList(publication.companhias);
    return options;
}

std::string UpdateSummary(const DownloadResult* download, const BulkImportResult& import) {
    std::string text = "Atualização concluída.\n";
    if (download) {
        text += fmt::format("Baixados: {} de {} arquivo(s), edição {}\n", download->Stored(),
                            download->files.size(), download->edition);
        for (const FileDownload& f : download->files)
            if (!f.stored) text += fmt::format("  {} não foi baixado: {}\n", f.name, f.error);
    }
    // From here each piece starts with its line break, so empty lists leave no blank line at the
    // end.
    text += fmt::format("Arquivos importados: {}\nVôos gravados: {}\nLinhas descartadas: {}",
                        import.files.size(), import.rows, import.dropped);
    for (const std::string& note : import.notes) text += "\n  " + note;
    for (const CarrierFileResult& f : import.files)
        for (const DroppedLine& d : f.droppedLines)
            text += fmt::format("\n  {}:{}: {}", f.name, d.line, d.reason);
    return text;
}

}  // namespace rpl
