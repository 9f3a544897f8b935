// The module's one entry: the rows rebuilt as a ResultSet and painted by WriteReportPdf.
#include "report/module/report_module.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/store/result_set.h"
#include "report/pdf_file.h"

namespace {

// Copies at most size - 1 bytes and terminates them: "abcdef" with size 4 becomes "abc". Size 0
// leaves the buffer untouched.
void Message(const char* text, char* error, std::size_t size) {
    if (size == 0) return;
    const std::size_t n = std::min(std::strlen(text), size - 1);
    std::memcpy(error, text, n);
    error[n] = '\0';
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int rpl_write_report_pdf_2(
    const RplReportRows* rows, const char* file, const char* title, const char* timeNote,
    char* error, std::size_t errorSize) {
    // Exceptions must not cross the C boundary, so each one ends as a message and the result 1.
    try {
        rpl::ResultSet set(std::vector<std::string>(rows->names, rows->names + rows->columns));
        // One buffer serves all rows; its views point into the caller's memory, which must stay
        // alive during the call.
        std::vector<std::string_view> cells(rows->columns);
        for (std::size_t r = 0; r < rows->rows; ++r) {
            for (std::size_t c = 0; c < rows->columns; ++c) {
                // Row by row: with 10 columns, row 2, column 3 is index 23.
                const std::size_t at = r * rows->columns + c;
                cells[c] = std::string_view(rows->cells[at], rows->sizes[at]);
            }
            set.appendRow(cells);
        }
        rpl::report::WriteReportPdf(set, file, title, timeNote);
        return 0;
    } catch (const std::exception& e) {
        Message(e.what(), error, errorSize);
    } catch (...) {
        Message("Não foi possível gravar o relatório", error, errorSize);
    }
    return 1;
}

// Stops the build when the definition and the pointer type callers use drift apart.
static_assert(std::is_same_v<decltype(&rpl_write_report_pdf_2), RplWriteReportPdf>);
