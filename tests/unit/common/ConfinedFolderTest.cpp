#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/ConfinedFolder.h"
#include "support/AppTempHome.h"

namespace fs = std::filesystem;
using rr::ConfinedFolder;
using rr::test::AppTempHome;

namespace {

class ConfinedFolderTest : public ::testing::Test {
protected:
    AppTempHome home;
    fs::path cache = home.path() / "cache";
    fs::path outside = home.path() / "outside";
    ConfinedFolder folder{cache};

    void SetUp() override {
        fs::create_directories(cache / "sub");
        fs::create_directories(outside);
        AppTempHome::writeFile(outside / "victim", "untouched");
    }
    std::string victim() const { return AppTempHome::readFile(outside / "victim"); }
};

TEST_F(ConfinedFolderTest, NamesThatCouldLeaveTheFolderAreRefused) {
    struct Case {
        std::string name;
        bool accepted;
    };
    const Case cases[] = {
        {"langText-riroridi-2024-05-02", true},
        {"sub/file.txt", true},
        {"name with blanks", true},
        {"", false},
        {std::string("lang\0../../outside/victim", 25), false}, // NUL: what the system would see differs
        {"a\nb", false},
        {"\x1b[2Jx", false},
        {"del\x7f", false},
        {"/etc/passwd", false},
        {"..", false},
        {"../outside/victim", false},
        {"sub/../../outside/victim", false},
        {"./file", false},
        {"sub//file", false},
        {"sub/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!ConfinedFolder::checkName(c.name).has_value(), c.accepted);
        const auto r = folder.writeFile(c.name, "data");
        EXPECT_EQ(r.ok, c.accepted) << r.reason;
        EXPECT_EQ(r.reason.empty(), c.accepted);
    }
    EXPECT_EQ(victim(), "untouched");
    EXPECT_EQ(AppTempHome::readFile(cache / "sub/file.txt"), "data");
}

TEST_F(ConfinedFolderTest, WritesReadsSizesAndRemovesInsideTheFolder) {
    ASSERT_TRUE(folder.writeFile("f.txt", "first"));
    ASSERT_TRUE(folder.writeFile("f.txt", "second, longer")); // replaced whole
    std::string text;
    ASSERT_TRUE(folder.readFile("f.txt", text));
    EXPECT_EQ(text, "second, longer");
    EXPECT_EQ(folder.fileSize("f.txt"), 14u);
    EXPECT_EQ(folder.fileSize("missing"), std::nullopt);
    EXPECT_TRUE(folder.removeFile("f.txt"));
    EXPECT_TRUE(folder.removeFile("f.txt")); // gone already: no failure
    EXPECT_TRUE(folder.removeFile("nofolder/f.txt"));
    EXPECT_FALSE(fs::exists(cache / "f.txt"));
    // No temporary file stays behind.
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(cache))
        ++n;
    EXPECT_EQ(n, 1u); // sub

    EXPECT_FALSE(folder.writeFile("new/deep/f", "x"));
    EXPECT_TRUE(folder.writeFile("new/deep/f", "x", 0644, true));
    EXPECT_EQ(AppTempHome::readFile(cache / "new/deep/f"), "x");
    // The folder itself may be reached through a link: it is the client's own.
    fs::create_directory_symlink(cache, home.path() / "cache-link");
    EXPECT_TRUE(rr::writeConfinedFile(home.path() / "cache-link", "via-link", "y"));
    EXPECT_EQ(AppTempHome::readFile(cache / "via-link"), "y");
}

// The name passed the check when the transfer began; before the file is written, a folder on the
// way or the file itself is swapped for a link to somewhere else.
TEST_F(ConfinedFolderTest, LinksSwappedInAfterTheCheckAreNeverFollowed) {
    const std::string name = "sub/langText";
    ASSERT_FALSE(ConfinedFolder::checkName(name));

    // A folder on the way becomes a link.
    fs::remove_all(cache / "sub");
    fs::create_directory_symlink(outside, cache / "sub");
    AppTempHome::writeFile(outside / "langText", "outside text");
    for (bool create : {false, true}) {
        const auto w = folder.writeFile(name, "from the server", 0644, create);
        EXPECT_FALSE(w.ok);
        EXPECT_FALSE(w.reason.empty());
    }
    std::string text;
    EXPECT_FALSE(folder.readFile(name, text));
    EXPECT_EQ(folder.fileSize(name), std::nullopt);
    EXPECT_FALSE(folder.removeFile(name));
    EXPECT_EQ(AppTempHome::readFile(outside / "langText"), "outside text");
    EXPECT_TRUE(fs::is_symlink(cache / "sub"));

    // The file itself is a link: reading refuses it, writing and removing replace the link.
    fs::create_symlink(outside / "victim", cache / "leaf");
    EXPECT_FALSE(folder.readFile("leaf", text));
    EXPECT_EQ(folder.fileSize("leaf"), std::nullopt);
    ASSERT_TRUE(folder.writeFile("leaf", "new"));
    EXPECT_FALSE(fs::is_symlink(cache / "leaf"));
    EXPECT_EQ(AppTempHome::readFile(cache / "leaf"), "new");
    fs::create_symlink(outside / "victim", cache / "leaf2");
    EXPECT_TRUE(folder.removeFile("leaf2"));
    EXPECT_EQ(victim(), "untouched");

    // A folder standing at the name is not replaced.
    fs::create_directory(cache / "dir");
    EXPECT_FALSE(folder.writeFile("dir", "x"));
    EXPECT_TRUE(fs::is_directory(cache / "dir"));
}

} // namespace

// The first free name of a numbered series: only checked names are looked up (a NUL would cut the
// path and name an existing folder for ever), anything at a name takes it, and the search ends.
TEST_F(ConfinedFolderTest, FirstFreeNameIsCheckedAndBounded) {
    EXPECT_EQ(folder.firstFreeName("report", ".pdf", true), "report.pdf");
    AppTempHome::writeFile(cache / "report.pdf", "x");
    fs::create_directory(cache / "report-1.pdf");
    fs::create_symlink(outside / "missing", cache / "report-2.pdf"); // a dangling link counts as well
    EXPECT_EQ(folder.firstFreeName("report", ".pdf", true), "report-3.pdf");
    EXPECT_EQ(folder.firstFreeName("book", ".xlsx", false), "book-1.xlsx");
    for (const std::string& stem : {std::string("..") + '\0', std::string("a/../b"), std::string("x\ny")})
        EXPECT_EQ(folder.firstFreeName(stem, ".xlsx", false), std::nullopt);
    EXPECT_EQ(folder.firstFreeName("..", "", true), std::nullopt);
    EXPECT_EQ(folder.firstFreeName(std::string(300, 'n'), ".pdf", true), std::nullopt); // too long
}
