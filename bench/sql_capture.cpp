/*
 * Records statements as SQLite starts to run them and recovers each bound value by comparing two
 * texts. The trace callback takes a statement's prepared text and its expanded text, and
 * BoundLiterals walks both side by side: equal text moves both cursors, while a parameter in one
 * is paired with the literal in the other. The results gather in the capture object, in the order
 * the statements start.
 */
#include "sql_capture.h"

#include <sqlite3.h>

#include <cctype>
#include <stdexcept>

namespace rpl::bench {
namespace {

// The end of the quoted section that starts at text[at] (', ", ` or [), past its closing mark.
std::size_t QuotedEnd(std::string_view text, std::size_t at) {
    const char close = text[at] == '[' ? ']' : text[at];
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] != close) continue;
        // Brackets have no doubled form, so the first ] closes the section.
        if (close != ']' && i + 1 < text.size() && text[i + 1] == close) {
            ++i;  // a doubled quote stands for itself
            continue;
        }
        return i + 1;
    }
    throw std::runtime_error("unterminated quote in a captured statement");
}

// The literal that starts at expanded[at]: 'text', x'blob', NULL or a number.
std::size_t LiteralEnd(std::string_view expanded, std::size_t at) {
    if (expanded[at] == '\'') return QuotedEnd(expanded, at);
    if ((expanded[at] == 'x' || expanded[at] == 'X') && at + 1 < expanded.size() &&
        expanded[at + 1] == '\'')
        return QuotedEnd(expanded, at + 1);
    if (expanded.substr(at, 4) == "NULL") return at + 4;
    std::size_t i = at;
    // Taking a leading sign here also keeps the i - 1 below from reaching before the text.
    if (i < expanded.size() && (expanded[i] == '-' || expanded[i] == '+')) ++i;
    // A sign inside the number counts only right after an exponent mark: 1.5e-07 is taken whole,
    // but 5-3 ends after the 5.
    while (i < expanded.size() &&
           (std::isalnum(static_cast<unsigned char>(expanded[i])) || expanded[i] == '.' ||
            ((expanded[i] == '-' || expanded[i] == '+') &&
             (expanded[i - 1] == 'e' || expanded[i - 1] == 'E'))))
        ++i;
    if (i == at) throw std::runtime_error("no literal where a parameter stood");
    return i;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> BoundLiterals(std::string_view sql,
                                                               std::string_view expanded) {
    std::vector<std::pair<std::string, std::string>> out;
    int highest = 0;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        // Quoted sections are passed over whole, so a ? inside one is not taken for a parameter.
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const std::size_t end = QuotedEnd(sql, i);
            if (expanded.substr(j, end - i) != sql.substr(i, end - i))
                throw std::runtime_error("expanded text differs from the statement");
            j += end - i;
            i = end;
            continue;
        }
        if (c == '?') {
            std::size_t k = i + 1;
            while (k < sql.size() && std::isdigit(static_cast<unsigned char>(sql[k]))) ++k;
            // A bare ? takes the number after the highest so far: in "a = ?5 AND b = ?" the second
            // is ?6.
            const int index =
                k > i + 1 ? std::stoi(std::string(sql.substr(i + 1, k - i - 1))) : highest + 1;
            if (index > highest) highest = index;
            const std::size_t end = LiteralEnd(expanded, j);
            const std::string name = "?" + std::to_string(index);
            // A repeated parameter is stored once, yet both cursors must still pass it to stay in
            // step.
            bool seen = false;
            for (const auto& p : out) seen |= p.first == name;
            if (!seen) out.emplace_back(name, std::string(expanded.substr(j, end - j)));
            i = k;
            j = end;
            continue;
        }
        if (j >= expanded.size() || expanded[j] != c)
            throw std::runtime_error("expanded text differs from the statement");
        ++i;
        ++j;
    }
    return out;
}

// SQLite keeps this pointer, and a connection has one trace callback, so this replaces an earlier
// one. The connection must outlive the object, whose destructor uses it again.
SqlCapture::SqlCapture(sqlite3* db) : db_(db) {
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &SqlCapture::OnTrace, this);
}

SqlCapture::~SqlCapture() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }

int SqlCapture::OnTrace(unsigned type, void* self, void* statement, void* text) {
    if (type != SQLITE_TRACE_STMT) return 0;
    auto* capture = static_cast<SqlCapture*>(self);
    auto* st = static_cast<sqlite3_stmt*>(statement);
    const char* traced = static_cast<const char*>(text);
    // Statements run by triggers arrive as "-- comments"; the top-level text is what we want.
    if (traced && traced[0] == '-' && traced[1] == '-') return 0;
    CapturedStatement c;
    c.sql = sqlite3_sql(st);
    char* expanded = sqlite3_expanded_sql(st);
    // Without expanded text the statement is still recorded, with no parameters.
    if (expanded) {
        c.params = BoundLiterals(c.sql, expanded);
        sqlite3_free(expanded);
    }
    capture->statements_.push_back(std::move(c));
    return 0;
}

}  // namespace rpl::bench
