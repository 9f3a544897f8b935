// timetable --pdf: the printed report, painted by the module beside the program (Qt is loaded
// only then, so every other command starts without it).
#pragma once

#include <filesystem>
#include <string>

#include "core/store/result_set.h"

namespace rpl::cli {

// Writes the report of `rows` to `file` through the module in `programDir`. Throws rpl::Error
// with the module's message, or saying which file is missing or wrong.
void WriteReportPdf(const std::filesystem::path& programDir, const ResultSet& rows,
                    const std::filesystem::path& file, const std::string& title,
                    const std::string& timeNote);

}  // namespace rpl::cli
