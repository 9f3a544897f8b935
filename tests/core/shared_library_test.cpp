/*
 * Loads the C library through SharedLibrary and calls a function from it, then checks that a
 * missing symbol and a missing file each throw an Error worded by the caller's texts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/error.h"
#include "core/shared_library.h"

namespace rpl {
namespace {

const SharedLibrary::Texts kTexts = {
    [](std::string_view loader) { return "cannot load: " + std::string(loader); },
    [](std::string_view name) { return "lacks " + std::string(name); },
};

// What fails says so in its caller's words, with what the loader knows.
TEST(SharedLibrary, LoadsFindsAndSaysWhatIsMissing) {
    const SharedLibrary libc("libc.so.6", kTexts);
    using Strlen = std::size_t (*)(const char*);
    // The template argument is the pointer type the symbol is called through, so it must match the
    // real signature.
    EXPECT_EQ(libc.Function<Strlen>("strlen")("zavok"), 5u);
    try {
        libc.Function<Strlen>("rpl_no_such_function");
        FAIL() << "found";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "lacks rpl_no_such_function");
    }
    try {
        SharedLibrary("/nonexistent/librpl_none.so", kTexts);
        FAIL() << "loaded";
    } catch (const Error& e) {
        const std::string what = e.what();
        // Only the prefix and file name are checked, since the loader words the rest.
        EXPECT_TRUE(what.starts_with("cannot load: ")) << what;
        EXPECT_NE(what.find("librpl_none.so"), std::string::npos) << what;
    }
}

}  // namespace
}  // namespace rpl
