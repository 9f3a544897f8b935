// The printed timetable written as a PDF file, for callers without a window (the CLI).
#pragma once

#include <filesystem>
#include <string>

#include "core/store/result_set.h"

namespace rpl::report {

// Writes the report of `rows`, with `title` on the title band and `timeNote` on the banner, to
// `file`, replacing it through SafeFile. A process without a QGuiApplication gets one for the time
// of the call, on the "offscreen" (else "minimal") platform whatever QT_QPA_PLATFORM says, so no
// display is needed. Throws rpl::Error when the file cannot be written.
void WriteReportPdf(const ResultSet& rows, const std::filesystem::path& file,
                    const std::string& title = {}, const std::string& timeNote = {});

}  // namespace rpl::report
