// "Atualizar voos": the download of today's weekly edition when the settings name one, then the
// import of every carrier file of the folder, and the summary the window shows of both.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/acquisition/bulk_import.h"
#include "core/acquisition/download.h"

namespace rpl {

// The download of the edition the settings file's Modelo and Companhias describe, into folder;
// nothing when it sets no Modelo. Throws rpl::Error for a Companhias list that is not one.
std::optional<DownloadOptions> EditionDownload(const std::filesystem::path& settingsFile,
                                               const std::filesystem::path& folder);

// The summary: the files downloaded (when a download ran) with each failure, then the files
// imported, the flights stored, the lines dropped, and each dropped line as FILE:LINE: reason.
std::string UpdateSummary(const DownloadResult* download, const BulkImportResult& import);

}  // namespace rpl
