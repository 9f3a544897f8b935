// The window's size and place in section Janela of the settings file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/settings/window_place.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using testing::TempDir;

TEST(WindowPlace, ReadsBackWhatWasSavedAndLeavesTheOtherSectionsAlone) {
    TempDir dir;
    const auto file = dir / "rpl_zavok.ini";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(file, std::ios::binary) << "[Dados]\r\nTexto=3\r\n";
    EXPECT_EQ(LoadWindowPlace(file), std::nullopt);
    // A negative left edge is a valid place and must come back unchanged, unlike a size of zero or
    // less.
    SaveWindowPlace(file, {-20, 15, 800, 600});
    EXPECT_EQ(LoadWindowPlace(file), (WindowPlace{-20, 15, 800, 600}));
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // rfind with position 0 tests for a prefix: the older section must still open the file, byte
    // for byte, line ends included.
    EXPECT_EQ(text.str().rfind("[Dados]\r\nTexto=3\r\n", 0), 0u) << text.str();
    EXPECT_NE(
        text.str().find("[Janela]\r\nEsquerda=-20\r\nTopo=15\r\nLargura=800\r\nAltura=600\r\n"),
        std::string::npos)
        << text.str();
}

TEST(WindowPlace, AnUnreadablePlaceIsNone) {
    // Each text spoils a single value and leaves the rest readable, so one bad key is enough to
    // reject the whole place.
    const char* const sections[] = {
        "[Janela]\r\nEsquerda=1\r\nTopo=2\r\nLargura=3\r\n",               // a key missing
        "[Janela]\r\nEsquerda=1\r\nTopo=2\r\nLargura=3\r\nAltura=4x\r\n",  // not a number
        "[Janela]\r\nEsquerda=1\r\nTopo=2\r\nLargura=0\r\nAltura=4\r\n",   // no size
        "[Janela]\r\nEsquerda=1\r\nTopo=2\r\nLargura=3\r\nAltura=-4\r\n",
    };
    TempDir dir;
    const auto file = dir / "rpl_zavok.ini";
    for (const char* section : sections) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << section;
        EXPECT_EQ(LoadWindowPlace(file), std::nullopt) << section;
    }
}

}  // namespace
}  // namespace rpl
