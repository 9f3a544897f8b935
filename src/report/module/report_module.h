// The printed report as a module of its own, loaded only by the commands that print: the CLI
// then starts without Qt. Plain C across the boundary, so the module and the program need share
// no C++ layout.
#pragma once

#include <cstddef>

extern "C" {

// A result's texts: `names[c]` for each column, then the cell of row r, column c at
// `cells[r * columns + c]`, `sizes[r * columns + c]` bytes long (UTF-8, not terminated).
struct RplReportRows {
    std::size_t columns;
    const char* const* names;
    std::size_t rows;
    const char* const* cells;
    const std::size_t* sizes;
};

// Writes the report of `rows`, with `title` on its title band and `timeNote` (which time the
// times are in) on its banner, to the PDF file `file` (both
// UTF-8, terminated). Yields 0 when the file is written; otherwise the message, terminated and
// cut to `errorSize` bytes, is in `error`.
using RplWriteReportPdf = int (*)(const RplReportRows* rows, const char* file, const char* title,
                                  const char* timeNote, char* error, std::size_t errorSize);
}

namespace rpl::report {
// The module's file, beside the program, and the name of its RplWriteReportPdf. A new layout of
// RplReportRows or of the call gets a new name, so an older module is refused instead of misread.
inline constexpr const char* kModuleFile = "rpl_zavok-pdf.so";
inline constexpr const char* kWriteReportPdfSymbol = "rpl_write_report_pdf_2";
}  // namespace rpl::report
