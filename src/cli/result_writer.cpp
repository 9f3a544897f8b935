#include "cli/result_writer.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <ostream>
#include <utility>

#include "core/text/tsv.h"

namespace rpl::cli {
namespace {

// The columns that hold numbers; every other column is text as the window shows it (a flight
// level or a day list keeps its blanks and leading zeros).
constexpr std::string_view kNumericColumns[] = {
    "voos", "descartadas", "http", "bytes", "latitude", "longitude", "distancia_nm", "nm",
};

bool Numeric(std::string_view column) {
    return std::find(std::begin(kNumericColumns), std::end(kNumericColumns), column) !=
           std::end(kNumericColumns);
}

nlohmann::ordered_json NumberOrNull(std::string_view text) {
    if (text.empty()) return nullptr;
    const char* end = text.data() + text.size();
    long long whole = 0;
    if (auto [at, ec] = std::from_chars(text.data(), end, whole); ec == std::errc() && at == end)
        return whole;
    double real = 0;
    if (auto [at, ec] = std::from_chars(text.data(), end, real); ec == std::errc() && at == end)
        return real;
    return std::string(text);  // not a number after all: kept, not lost
}

// A text as the JSON library writes it (no ASCII escapes, a byte that is no UTF-8 as U+FFFD).
// Printable ASCII without a quote or a backslash is written as it is, without the library's
// value made and freed for it: a row of twenty cells made so cost 3.7 us a row on four threads.
void AppendJsonText(std::string& line, std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return c >= 0x20 && c != '"' && c != '\\' && static_cast<unsigned char>(c) < 0x80;
    });
    if (!plain) {
        line.append(nlohmann::ordered_json(text).dump(-1, ' ', false,
                                                      nlohmann::json::error_handler_t::replace));
        return;
    }
    line.push_back('"');
    line.append(text);
    line.push_back('"');
}

// A numeric column's cell: an integer's digits, null when empty; anything else as the library
// writes NumberOrNull's value.
void AppendJsonNumber(std::string& line, std::string_view text) {
    if (text.empty()) {
        line.append("null");
        return;
    }
    const char* end = text.data() + text.size();
    long long whole = 0;
    if (auto [at, ec] = std::from_chars(text.data(), end, whole); ec == std::errc() && at == end) {
        char digits[24];
        const auto written = std::to_chars(std::begin(digits), std::end(digits), whole);
        line.append(digits, written.ptr);
        return;
    }
    line.append(NumberOrNull(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void AppendCsv(std::string& line, std::string_view value) {
    if (value.find_first_of(",\"\r\n") == std::string_view::npos) {
        line.append(value);
        return;
    }
    line.push_back('"');
    for (char c : value) {
        if (c == '"') line.push_back('"');
        line.push_back(c);
    }
    line.push_back('"');
}

}  // namespace

std::optional<Format> FormatNamed(std::string_view name) {
    if (name == "tsv") return Format::kTsv;
    if (name == "csv") return Format::kCsv;
    if (name == "json") return Format::kJson;
    return std::nullopt;
}

ResultWriter::ResultWriter(std::ostream& out, Format format) : out_(out), format_(format) {}

void ResultWriter::Prepare(std::vector<std::string> columns) {
    columns_ = std::move(columns);
    numeric_.clear();
    for (const auto& c : columns_) numeric_.push_back(Numeric(c));
    // A key named twice holds only its last cell in the library's object: such rows are made
    // by it.
    std::vector<std::string> sorted = columns_;
    std::sort(sorted.begin(), sorted.end());
    keys_.clear();
    keyEnds_.clear();
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return;
    for (const auto& c : columns_) {
        keys_.push_back(keys_.empty() ? '{' : ',');
        AppendJsonText(keys_, c);
        keys_.push_back(':');
        keyEnds_.push_back(keys_.size());
    }
}

void ResultWriter::Begin(std::vector<std::string> columns) {
    Prepare(std::move(columns));
    begun_ = true;
    line_.clear();
    switch (format_) {
        case Format::kTsv:
            for (std::size_t i = 0; i < columns_.size(); ++i)
                line_.append(i ? "\t" : "").append(columns_[i]);
            line_.push_back('\n');
            break;
        case Format::kCsv:
            for (std::size_t i = 0; i < columns_.size(); ++i) {
                if (i) line_.push_back(',');
                AppendCsv(line_, columns_[i]);
            }
            line_.append("\r\n");
            break;
        case Format::kJson:
            line_.push_back('[');
            break;
    }
    out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
}

void ResultWriter::Row(std::span<const std::string_view> cells) {
    line_.clear();
    AppendRow(line_, cells, rows_ == 0);
    ++rows_;
    out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
}

void ResultWriter::AppendRow(std::string& line, std::span<const std::string_view> cells,
                             bool first) const {
    switch (format_) {
        case Format::kTsv:
            for (std::size_t i = 0; i < columns_.size(); ++i) {
                if (i) line.push_back('\t');
                if (i < cells.size()) AppendEscapedTsv(line, cells[i]);
            }
            line.push_back('\n');
            break;
        case Format::kCsv:
            for (std::size_t i = 0; i < columns_.size(); ++i) {
                if (i) line.push_back(',');
                if (i < cells.size()) AppendCsv(line, cells[i]);
            }
            line.append("\r\n");
            break;
        case Format::kJson: {
            if (!columns_.empty() && !keys_.empty()) {
                line.append(first ? "\n" : ",\n");
                std::size_t from = 0;
                for (std::size_t i = 0; i < columns_.size(); ++i) {
                    line.append(keys_, from, keyEnds_[i] - from);
                    from = keyEnds_[i];
                    const std::string_view cell = i < cells.size() ? cells[i] : std::string_view();
                    if (numeric_[i])
                        AppendJsonNumber(line, cell);
                    else
                        AppendJsonText(line, cell);
                }
                line.push_back('}');
                break;
            }
            nlohmann::ordered_json object = nlohmann::ordered_json::object();
            for (std::size_t i = 0; i < columns_.size(); ++i) {
                const std::string_view cell = i < cells.size() ? cells[i] : std::string_view();
                object[columns_[i]] =
                    numeric_[i] ? NumberOrNull(cell) : nlohmann::ordered_json(cell);
            }
            line.append(first ? "\n" : ",\n");
            // A byte that is no UTF-8 becomes U+FFFD rather than ending the result.
            line.append(object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            break;
        }
    }
}

void ResultWriter::Rows(std::string_view text, std::size_t rows) {
    rows_ += rows;
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void ResultWriter::LaterRows(std::string_view text, std::size_t rows) {
    // A JSON row after the first begins with the comma between the two.
    if (rows_ == 0 && format_ == Format::kJson && text.starts_with(',')) text.remove_prefix(1);
    Rows(text, rows);
}

void ResultWriter::End() {
    if (std::exchange(ended_, true)) return;
    if (format_ == Format::kJson) {
        if (!begun_) out_ << '[';
        out_ << (rows_ ? "\n]\n" : "]\n");
    }
    out_.flush();
}

void ResultWriter::Flush() { out_.flush(); }

}  // namespace rpl::cli
