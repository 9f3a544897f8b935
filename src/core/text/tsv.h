// Tab-separated text, as the CLI writes its results and the grid copies its rows.
#pragma once

#include <string>
#include <string_view>

namespace rpl {

// A value with tab, CR, LF and backslash written as \t, \r, \n and \\.
std::string EscapeTsv(std::string_view value);
// The same, appended to `out`.
void AppendEscapedTsv(std::string& out, std::string_view value);

}  // namespace rpl
