// The one writer of every command's result table: tab-separated text (the default), CSV
// (RFC 4180, UTF-8) or JSON (one array of objects, the column names as keys). Rows are written
// as they come, so a long result or a download's table streams in every format.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rpl::cli {

enum class Format { kTsv, kCsv, kJson };

// "tsv", "csv" or "json"; nothing for any other text.
std::optional<Format> FormatNamed(std::string_view name);

class ResultWriter {
  public:
    ResultWriter(std::ostream& out, Format format);
    ResultWriter(const ResultWriter&) = delete;
    ResultWriter& operator=(const ResultWriter&) = delete;

    // The column names, once, before the rows. Writes the header line (TSV, CSV).
    void Begin(std::vector<std::string> columns);
    // The column names alone, for AppendRow before Begin: nothing is written.
    void Prepare(std::vector<std::string> columns);
    void Row(std::span<const std::string_view> cells);
    // A row's text as Row writes it, appended to `out` (first: the table's first row); safe on
    // several threads at once once Begin has run.
    void AppendRow(std::string& out, std::span<const std::string_view> cells, bool first) const;
    // Rows formatted by AppendRow, `rows` of them, written in one piece.
    void Rows(std::string_view text, std::size_t rows);
    // The same for rows formatted as rows after the first (first = false): the table's first
    // row loses what goes only between two rows.
    void LaterRows(std::string_view text, std::size_t rows);
    std::size_t rowsWritten() const { return rows_; }
    // Ends the table (closes the JSON array; a table without Begin still becomes "[]").
    void End();
    void Flush();

  private:
    std::ostream& out_;
    Format format_;
    std::vector<std::string> columns_;
    std::vector<bool> numeric_;  // JSON: a number, or null when empty
    // JSON: each key's text with what comes before it and its colon, each ending at keyEnds_;
    // empty where a key is named twice.
    std::string keys_;
    std::vector<std::size_t> keyEnds_;
    bool begun_ = false;
    bool ended_ = false;
    std::size_t rows_ = 0;
    std::string line_;  // one row, written at once
};

}  // namespace rpl::cli
