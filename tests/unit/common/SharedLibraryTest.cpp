/*
 * Tests loadLibraryApi, which opens a shared library by name and runs a callback that fills a
 * struct of function pointers declared through RR_LIBRARY_FUNCTION. It returns a result holding
 * either api or an error text. zlib serves as a library that is sure to exist.
 */
#include "common/SharedLibrary.h"

#include <gtest/gtest.h>
#include <zlib.h>

// Declared for its type only: no library has it.
extern "C" int rr_function_no_library_has(int);

namespace {

// One list of names both declares the fields and, in the callbacks, resolves them, so the two
// cannot drift apart.
#define RR_ZLIB_FUNCTIONS(X) X(zlibVersion) X(crc32)
struct ZlibApi {
    RR_ZLIB_FUNCTIONS(RR_LIBRARY_FUNCTION)
};

struct AbsentApi {
    RR_ZLIB_FUNCTIONS(RR_LIBRARY_FUNCTION)
};

// The middle name has a type only from the extern declaration above, so resolving it has to fail.
#define RR_MISSING_FUNCTIONS(X) X(zlibVersion) X(rr_function_no_library_has) X(crc32)
struct MissingApi {
    RR_MISSING_FUNCTIONS(RR_LIBRARY_FUNCTION)
};

TEST(SharedLibrary, FunctionsOfAnOpenedLibraryAreCalledThroughTheTable) {
    const auto& zlib = rr::loadLibraryApi<ZlibApi>(
        "libz.so.1", [](rr::SharedLibrary& s, ZlibApi& a) { RR_ZLIB_FUNCTIONS(RR_LIBRARY_RESOLVE) });
    ASSERT_NE(zlib.api, nullptr) << zlib.error;
    EXPECT_STREQ(zlib.api->zlibVersion(), ZLIB_VERSION);
    const auto* bytes = reinterpret_cast<const Bytef*>("123456789");
    // The CRC-32 of the nine ASCII digits starting from 0 proves the call went through the pointer
    // to real zlib code.
    EXPECT_EQ(zlib.api->crc32(0, bytes, 9), 0xCBF43926u);
    // Loaded once: the same table every time.
    EXPECT_EQ(&rr::loadLibraryApi<ZlibApi>("libz.so.1", [](rr::SharedLibrary&, ZlibApi&) { FAIL(); }), &zlib);
}

TEST(SharedLibrary, AMissingLibraryOrFunctionGivesNoTableAndSaysWhy) {
    const auto& absent =
        rr::loadLibraryApi<AbsentApi>("librr-absent.so.9", [](rr::SharedLibrary& s, AbsentApi& a) {
            RR_ZLIB_FUNCTIONS(RR_LIBRARY_RESOLVE)
        });
    EXPECT_EQ(absent.api, nullptr);
    EXPECT_NE(absent.error.find("librr-absent.so.9"), std::string::npos) << absent.error;

    const auto& partial = rr::loadLibraryApi<MissingApi>(
        "libz.so.1", [](rr::SharedLibrary& s, MissingApi& a) { RR_MISSING_FUNCTIONS(RR_LIBRARY_RESOLVE) });
    EXPECT_EQ(partial.api, nullptr);
    // One function that cannot be found costs the whole table, and the error names that function.
    EXPECT_NE(partial.error.find("rr_function_no_library_has"), std::string::npos) << partial.error;
}

} // namespace
