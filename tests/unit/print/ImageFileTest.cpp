/*
 * Checks that imageFilePath joins a plain name onto the cache folder, and gives no path for empty,
 * dot, parent, slashed, absolute or NUL-holding names.
 */
#include <gtest/gtest.h>

#include "print/ImageFile.h"

namespace rr::print {
namespace {

TEST(ImageFile, PlainNamesStayInTheFolderOthersGiveNoFile) {
    const std::filesystem::path folder = "/tmp/rr-cache";
    EXPECT_EQ(imageFilePath(folder, "logo-001-20240101120000"), folder / "logo-001-20240101120000");
    using namespace std::string_view_literals;
    for (std::string_view bad : {""sv, "."sv, ".."sv, "../x"sv, "a/b"sv, "/etc/passwd"sv, "a\0b"sv})
        EXPECT_FALSE(imageFilePath(folder, bad).has_value()) << bad;
}

} // namespace
} // namespace rr::print
