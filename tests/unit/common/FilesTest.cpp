/*
 * Tests the file helpers of common/Files.h: wildcard matching, deleting files by mask or prefix,
 * the containment check isInsideFolder, atomic whole-file writes and appended log lines. Each
 * TempFolder test gets a fresh folder from mkdtemp in SetUp, which TearDown removes with all its
 * contents. The touch and names helpers set up and inspect what lies inside it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "common/Files.h"

namespace fs = std::filesystem;
using namespace rr;

namespace {

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so the buffer must be writable. A null
        // return means no folder was made, and the test stops.
        std::string pattern = (fs::temp_directory_path() / "rr-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void touch(const fs::path& p, const std::string& content = "x") {
        // The stream is a temporary, so the file is flushed and closed before touch returns.
        std::ofstream(p, std::ios::binary) << content;
    }
    // Collects bare entry names, sorted by the set, so a test can compare them with a literal set.
    std::set<std::string> names(const fs::path& folder) const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(folder))
            out.insert(e.path().filename().string());
        return out;
    }
    fs::path dir;
};

// A mask, a file name and whether wildcardMatch must accept the pair.
struct MatchCase {
    const char* mask;
    const char* name;
    bool match;
};

class WildcardMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WildcardMatch, StarAndQuestionMark) {
    const auto& c = GetParam();
    EXPECT_EQ(wildcardMatch(c.mask, c.name), c.match) << c.mask << " / " << c.name;
}

// * matches any run, including none, and ? matches exactly one character. Matching is
// case-sensitive and must cover the whole name, and *.* does not need a dot in the name.
INSTANTIATE_TEST_SUITE_P(
    Cases, WildcardMatch,
    ::testing::Values(MatchCase{"*", "anything", true}, MatchCase{"*", "", true},
                      MatchCase{"*.*", "noext", true}, MatchCase{"*.*", "a.b", true},
                      MatchCase{"*.log", "x.log", true}, MatchCase{"*.log", "x.log.1", false},
                      MatchCase{"*.log", ".log", true}, MatchCase{"prog-new*.exe", "prog-new.exe", true},
                      MatchCase{"prog-new*.exe", "prog-new2.exe", true},
                      MatchCase{"prog-new*.exe", "prog.exe", false},
                      MatchCase{"prog*new*", "prog-x-new-y", true}, MatchCase{"a?c", "abc", true},
                      MatchCase{"a?c", "ac", false}, MatchCase{"a?c", "abbc", false},
                      MatchCase{"a*b*c", "aXbYbZc", true}, MatchCase{"a*b*c", "aXbYbZ", false},
                      MatchCase{"abc", "ABC", false}, MatchCase{"", "", true}, MatchCase{"", "a", false},
                      MatchCase{"**x", "abx", true}));

// Only regular files with matching names are removed: the folder sub.log survives both masks. A
// missing folder is passed over without failing.
TEST_F(TempFolder, DeleteFilesByMask) {
    for (const char* n : {"a.log", "b.log", "c.txt", "log"})
        touch(dir / n);
    fs::create_directory(dir / "sub.log");
    deleteFiles(dir, "*.log");
    EXPECT_EQ(names(dir), (std::set<std::string>{"c.txt", "log", "sub.log"})); // folders stay
    deleteFiles(dir, "*.*");
    EXPECT_EQ(names(dir), (std::set<std::string>{"sub.log"}));
    deleteFiles(dir / "missing", "*"); // passed over
}

// The prefix is case-sensitive, so exception-c.log stays, and an empty prefix matches every file.
TEST_F(TempFolder, DeleteFilesWithPrefix) {
    for (const char* n : {"Exception-a.log", "Exception-b.log", "exception-c.log", "other"})
        touch(dir / n);
    deleteFilesWithPrefix(dir, "Exception-");
    EXPECT_EQ(names(dir), (std::set<std::string>{"exception-c.log", "other"}));
    deleteFilesWithPrefix(dir, "");
    EXPECT_TRUE(names(dir).empty());
    deleteFilesWithPrefix(dir / "missing", "");
}

// Deleting link.log removes the link itself, and the file it points to outside the work folder
// stays.
TEST_F(TempFolder, DeletingALinkLeavesItsTarget) {
    const fs::path outside = dir / "outside";
    fs::create_directory(outside);
    fs::create_directory(dir / "work");
    touch(outside / "keep.log");
    fs::create_symlink(outside / "keep.log", dir / "work" / "link.log");
    deleteFiles(dir / "work", "*.log");
    EXPECT_TRUE(names(dir / "work").empty());
    EXPECT_TRUE(fs::exists(outside / "keep.log"));
}

// a/link points to a sibling folder, so it and paths under it count as outside. Names that do not
// exist yet are judged by their text, with .. counted against the depth. Empty and . are refused,
// and a backslash is not a separator.
TEST_F(TempFolder, IsInsideFolder) {
    fs::create_directory(dir / "a");
    fs::create_directory(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", dir / "a" / "link");
    struct Case {
        const char* candidate;
        bool inside;
    };
    for (const Case& c : {Case{"report.txt", true}, Case{"a/report.txt", true}, Case{"a/../b.txt", true},
                          Case{"not/yet/there.txt", true}, Case{"./x", true}, Case{"", false},
                          Case{".", false}, Case{"..", false}, Case{"../x", false}, Case{"a/../../x", false},
                          Case{"/etc/passwd", false}, Case{"a/link", false}, Case{"a/link/x", false},
                          Case{"a\\..\\..\\x", true}}) // a backslash is part of a name here
        EXPECT_EQ(isInsideFolder(dir, c.candidate), c.inside) << c.candidate;
}

TEST_F(TempFolder, WriteFileAtomicReplacesTheWholeFile) {
    const fs::path f = dir / "settings.ini";
    touch(f, "old content that is longer");
    // The new content holds a NUL and is shorter than the old. The reread therefore proves that
    // binary bytes survive and that no tail of the old content remains.
    const std::string bytes("new\0bytes", 9);
    ASSERT_TRUE(writeFileAtomic(f, bytes, 0600));
    EXPECT_EQ(readFileBytes(f), bytes);
    EXPECT_EQ(names(dir), (std::set<std::string>{"settings.ini"})); // no temporary file left
    ASSERT_TRUE(writeFileAtomic(dir / "token", "secret", 0600));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "token").c_str(), &st), 0);
    // Mode 0600 must leave no group or other permission bits on the new file.
    EXPECT_EQ(st.st_mode & 0077, 0u);
    // A missing parent folder makes the write fail, and no file appears.
    EXPECT_FALSE(writeFileAtomic(dir / "missing" / "x", "y"));
    EXPECT_EQ(readFileBytes(dir / "missing" / "x"), "");
}

// Writing over a symbolic link replaces the link with a regular file and leaves the target's
// content as it was.
TEST_F(TempFolder, WriteFileAtomicReplacesALinkNotItsTarget) {
    touch(dir / "target", "target");
    fs::create_symlink(dir / "target", dir / "name");
    ASSERT_TRUE(writeFileAtomic(dir / "name", "new"));
    EXPECT_EQ(readFileBytes(dir / "target"), "target");
    EXPECT_FALSE(fs::is_symlink(dir / "name"));
    EXPECT_EQ(readFileBytes(dir / "name"), "new");
}

// Each call appends one line: day.month.year, the time, three-digit milliseconds, the text and a
// newline.
TEST_F(TempFolder, AppendLogLineWritesOneStampedLinePerCall) {
    const fs::path log = dir / "Exception-test.log";
    appendLogLine(log, "first");
    appendLogLine(log, "second line");
    const std::string content = readFileBytes(log);
    const std::regex line(R"((\d\d)\.(\d\d)\.\d{4} \d\d:\d\d:\d\d \d{3} (first|second line)\n)");
    auto it = std::sregex_iterator(content.begin(), content.end(), line);
    ASSERT_NE(it, std::sregex_iterator());
    EXPECT_EQ((*it)[3], "first");
    // The first match starts at offset 0 and the second ends at the file's end, so nothing else
    // was written before, between or after them.
    EXPECT_EQ(it->position(), 0);
    ++it;
    ASSERT_NE(it, std::sregex_iterator());
    EXPECT_EQ((*it)[3], "second line");
    EXPECT_EQ(static_cast<std::size_t>(it->position() + it->length()), content.size());
    // A path that cannot be opened must not throw; the call returns and nothing is checked.
    appendLogLine(dir / "missing" / "x.log", "lost"); // cannot be written: lost without a report
}

} // namespace
