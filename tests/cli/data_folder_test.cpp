// The data folder named by the environment (the package's launcher names one): the store, the
// settings and the carrier files' folder are looked for there instead of beside the program and
// under the current folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/acquisition/carrier_set.h"
#include "core/settings/data_folder.h"
#include "support/carrier_lines.h"
#include "support/cli_run.h"

namespace rpl::testing {
namespace {

class DataFolder : public ::testing::Test {
  protected:
    TempDir program, data, work;
    std::filesystem::path before = std::filesystem::current_path();

    void SetUp() override { std::filesystem::current_path(work.path()); }
    void TearDown() override {
        unsetenv(std::string(kDataFolderVariable).c_str());
        std::filesystem::current_path(before);
    }
    void Name(const std::filesystem::path& folder) {
        setenv(std::string(kDataFolderVariable).c_str(), folder.c_str(), 1);
    }
};

TEST_F(DataFolder, TheStoreTheSettingsAndTheCarrierFilesLiveInTheNamedFolder) {
    Name(data.path());
    ASSERT_EQ(RunCli(program.path(), {"criar"}).status, cli::kDone);
    EXPECT_TRUE(std::filesystem::exists(data / Store::kFileName));
    EXPECT_FALSE(std::filesystem::exists(program / Store::kFileName));

    // The import's default folder is rpl/ in the data folder, not in the current one.
    std::filesystem::create_directories(data / "rpl");
    WriteFile(data / "rpl" / "Cia_GLO_CS.txt", CarrierText("GLO-CS.TXT", 3));
    std::filesystem::create_directories(work / "rpl");
    WriteFile(work / "rpl" / "Cia_TAM_CS.txt", CarrierText("TAM-CS.TXT", 5));
    const CliOutcome imported = RunCli(program.path(), {"importar", "--todas"});
    ASSERT_EQ(imported.status, cli::kDone) << imported.err;
    const CliOutcome found = RunCli(program.path(), {"voo", "GLO"});
    EXPECT_EQ(found.status, cli::kDone) << found.err;
    EXPECT_EQ(RunCli(program.path(), {"voo", "TAM"}).status, cli::kNothingFound);

    // The offset comes from the settings there.
    WriteFile(data / "rpl_zavok.ini", "[Dados]\r\nTexto=99\r\n");
    EXPECT_EQ(RunCli(program.path(), {"voo", "GLO"}).status, cli::kRefused);
}

TEST_F(DataFolder, WithoutOneOrWithAnEmptyOneEverythingStaysBesideTheProgram) {
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty" : "unset");
        if (empty) Name("");
        std::filesystem::remove(program / Store::kFileName);
        ASSERT_EQ(RunCli(program.path(), {"criar"}).status, cli::kDone);
        EXPECT_TRUE(std::filesystem::exists(program / Store::kFileName));
        EXPECT_EQ(RplFolder(), "rpl");
    }
    EXPECT_FALSE(std::filesystem::exists(data / Store::kFileName));
}

}  // namespace
}  // namespace rpl::testing
