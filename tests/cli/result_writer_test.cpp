// The JSON writer's text of a cell, byte for byte: what a reader of the array gets for each kind
// of text a carrier file or a store may hold.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/result_writer.h"

namespace rpl::cli {
namespace {

std::string JsonOf(std::vector<std::string> columns,
                   const std::vector<std::vector<std::string_view>>& rows) {
    std::ostringstream out;
    ResultWriter writer(out, Format::kJson);
    writer.Begin(std::move(columns));
    for (const auto& cells : rows) writer.Row(cells);
    writer.End();
    return out.str();
}

TEST(JsonText, EachKindOfCellAsAReaderGetsIt) {
    struct Case {
        std::string_view cell, text, number;
    };
    // "voos" is a numeric column, "rota" a text one.
    const Case cases[] = {
        {"ETZL UR48", R"("ETZL UR48")", "\"ETZL UR48\""},
        {"", R"("")", "null"},
        {"a\"b", R"("a\"b")", R"("a\"b")"},
        {"a\\b/c", R"("a\\b/c")", R"("a\\b/c")"},
        {"\t\n\r\b\f", R"("\t\n\r\b\f")", R"("\t\n\r\b\f")"},
        {"\x01\x1f", R"("\u0001\u001f")", R"("\u0001\u001f")"},
        {"x\x7f", "\"x\x7f\"", "\"x\x7f\""},
        {"S\xc3\xa3o", "\"S\xc3\xa3o\"", "\"S\xc3\xa3o\""},
        // A byte that is no UTF-8, inside and at the end.
        {"a\xff"
         "b",
         "\"a\xef\xbf\xbd"
         "b\"",
         "\"a\xef\xbf\xbd"
         "b\""},
        {"a\xc3", "\"a\xef\xbf\xbd\"", "\"a\xef\xbf\xbd\""},
        {"12", R"("12")", "12"},
        {"007", R"("007")", "7"},
        {"-3", R"("-3")", "-3"},
        {"1.5", R"("1.5")", "1.5"},
        {"99999999999999999999", R"("99999999999999999999")", "1e+20"},
        {"12a", R"("12a")", R"("12a")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.cell)));
        EXPECT_EQ(JsonOf({"rota", "voos"}, {{c.cell, c.cell}}),
                  "[\n{\"rota\":" + std::string(c.text) + ",\"voos\":" + std::string(c.number) +
                      "}\n]\n");
    }
}

TEST(JsonText, RowsKeysAndMissingCells) {
    // The rows after the first begin with their comma; a missing cell is empty.
    EXPECT_EQ(JsonOf({"a", "voos"}, {{"1", "2"}, {"3"}}),
              "[\n{\"a\":\"1\",\"voos\":2},\n{\"a\":\"3\",\"voos\":null}\n]\n");
    // A key that needs escapes; a key named twice keeps its last cell in its first place.
    EXPECT_EQ(JsonOf({"k\"", "b", "k\""}, {{"1", "2", "3"}}),
              "[\n{\"k\\\"\":\"3\",\"b\":\"2\"}\n]\n");
    EXPECT_EQ(JsonOf({}, {{}}), "[\n{}\n]\n");
    EXPECT_EQ(JsonOf({"a"}, {}), "[]\n");
}

}  // namespace
}  // namespace rpl::cli
