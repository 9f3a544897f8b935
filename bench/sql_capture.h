// Captures the statements a core call sends to the engine (sqlite3_trace_v2), with the value of
// every bound parameter as an SQL literal, so the sqlite3 program can run the very same text
// with the same bindings.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;

namespace rpl::bench {

struct CapturedStatement {
    std::string sql;  // the text as prepared, parameters in place
    // "?1", "?2" … with the bound value as a literal ('text', 12, NULL), each name once.
    std::vector<std::pair<std::string, std::string>> params;
};

// Pairs the parameters of sql with the literals that sqlite3_expanded_sql put in their place.
std::vector<std::pair<std::string, std::string>> BoundLiterals(std::string_view sql,
                                                               std::string_view expanded);

// Records every statement run on the connection while it lives.
class SqlCapture {
  public:
    explicit SqlCapture(sqlite3* db);
    SqlCapture(const SqlCapture&) = delete;
    SqlCapture& operator=(const SqlCapture&) = delete;
    ~SqlCapture();

    const std::vector<CapturedStatement>& statements() const { return statements_; }

  private:
    static int OnTrace(unsigned type, void* self, void* statement, void* text);
    sqlite3* db_;
    std::vector<CapturedStatement> statements_;
};

}  // namespace rpl::bench
