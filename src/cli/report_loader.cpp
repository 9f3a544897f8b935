/*
 * Turns a result set into plain C arrays and hands them to a function found in the report module.
 * Nothing is copied but pointers and sizes, so `rows` must stay unchanged until that function
 * returns. A nonzero return becomes an Error carrying the text the module left in the buffer.
 */
#include "cli/report_loader.h"

#include <fmt/format.h>

#include <vector>

#include "core/error.h"
#include "core/shared_library.h"
#include "report/module/report_module.h"

namespace rpl::cli {
namespace {

// Loaded once and never unloaded: Qt does not survive being unloaded.
RplWriteReportPdf Module(const std::filesystem::path& programDir) {
    const std::filesystem::path file = programDir / report::kModuleFile;
    const SharedLibrary module(
        file.string(),
        {[](std::string_view loader) {
             return fmt::format(
                 "--pdf: não foi possível carregar o relatório impresso ({} ao lado do programa): "
                 "{}",
                 report::kModuleFile, loader);
         },
         [&file](std::string_view) {
             return fmt::format("--pdf: {} não é o relatório impresso desta versão do programa",
                                file.string());
         }});
    // The pointer is used after the local `module` is gone, which works because the library stays
    // loaded.
    return module.Function<RplWriteReportPdf>(report::kWriteReportPdfSymbol);
}

}  // namespace

void WriteReportPdf(const std::filesystem::path& programDir, const ResultSet& rows,
                    const std::filesystem::path& file, const std::string& title,
                    const std::string& timeNote) {
    const RplWriteReportPdf write = Module(programDir);
    std::vector<const char*> names;
    for (const std::string& name : rows.columns()) names.push_back(name.c_str());
    std::vector<const char*> cells;
    std::vector<std::size_t> sizes;
    // Cells lie row by row: with 3 columns, row 2, column 1 is at index 2 * 3 + 1 = 7.
    cells.reserve(rows.rowCount() * rows.columnCount());
    sizes.reserve(cells.capacity());
    for (std::size_t r = 0; r < rows.rowCount(); ++r)
        for (std::size_t c = 0; c < rows.columnCount(); ++c) {
            const std::string_view cell = rows.value(r, c);
            cells.push_back(cell.data());
            // A string_view need not end in a NUL, so the length travels beside the pointer.
            sizes.push_back(cell.size());
        }
    const RplReportRows view{names.size(), names.data(), rows.rowCount(), cells.data(),
                             sizes.data()};
    char error[1024] = "";
    if (write(&view, file.c_str(), title.c_str(), timeNote.c_str(), error, sizeof error) != 0)
        throw Error(error);
}

}  // namespace rpl::cli
