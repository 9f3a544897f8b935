// A large result is written a chunk at a time, each large chunk formatted on several threads:
// the bytes are those of every row written in turn by one writer, in every format.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/result_writer.h"
#include "core/queries/searches.h"
#include "support/cli_run.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::NewStore;
using testing::TempDir;

TEST(ChunkedCli, TheBytesOfTheRowsWrittenOneByOne) {
    TempDir dir;
    {
        Store store = NewStore(dir / Store::kFileName);
        store.ExecuteScript(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 140000) "
            "INSERT INTO cs (voo, tipo, dep, dest, eobt, eet, dias, rota, obs, desde, ate) "
            "SELECT 'GLO' || (i % 977), CASE WHEN i % 3 THEN 'B738/M' ELSE 'A320/M' END, "
            "'SBCT', 'SBSP', printf('1899-12-30 %02d:%02d:00', (i / 7) % 24, i % 60), "
            "'1899-12-30 01:10:00', '1234567', 'DCT \"a\",b', '', '151017', 'UFN' FROM n");
    }
    const Store store = OpenFlightStore(dir / Store::kFileName);
    const ResultSet whole = RunSearch(store, {SearchKind::Type, "B73", {}}, 3);
    ASSERT_GT(whole.rowCount(), std::size_t{1} << 16) << "one chunk only";
    for (const char* format : {"tsv", "csv", "json"}) {
        SCOPED_TRACE(format);
        std::ostringstream expected;
        {
            cli::ResultWriter writer(expected, *cli::FormatNamed(format));
            std::vector<std::string> names;
            std::vector<int> index;
            for (const GridColumn& c : FlightLayout(false)) {
                names.emplace_back(c.field);
                index.push_back(whole.columnIndex(c.field));
            }
            writer.Begin(names);
            std::vector<std::string_view> cells(names.size());
            for (std::size_t r = 0; r < whole.rowCount(); ++r) {
                for (std::size_t i = 0; i < cells.size(); ++i)
                    cells[i] = whole.value(r, static_cast<std::size_t>(index[i]));
                writer.Row(cells);
            }
            writer.End();
        }
        const testing::CliOutcome run =
            testing::RunCli(dir.path(), {"--fuso", "3", "--resultado", format, "tipo", "B73"});
        EXPECT_EQ(run.status, cli::kDone);
        EXPECT_TRUE(run.out == expected.str()) << "the bytes differ";
    }
}

}  // namespace
}  // namespace rpl
