/*
 * Tests startExternalProgram on Linux. Each test gets a fresh temporary folder that holds the log
 * file and any script, and the folder is removed afterwards. The failing cases check the one
 * stamped line the function appends to the log. The success case starts /bin/sh and waits for the
 * file the child writes, then checks that file's content.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "common/Files.h"
#include "common/Process.h"

namespace fs = std::filesystem;
using namespace rr;

namespace {

class StartProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX in place, so it needs the string's own writable buffer; the
        // assertion stops the test when no folder could be made.
        std::string pattern = (fs::temp_directory_path() / "rr-proc-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        log = dir / "start.log";
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The log's text after the "dd.mm.yyyy hh:nn:ss zzz " stamp.
    std::string loggedText() const {
        const std::string content = readFileBytes(log);
        // The stamp is 24 characters (10 + 1 + 8 + 1 + 3 + 1), so a log holding the stamp and
        // "abc\n" is 28 bytes and gives substr(24, 3) == "abc"; anything shorter, or without a
        // final newline, comes back marked so the comparison fails and shows it.
        if (content.size() < 24 || content.back() != '\n') return "<no line: " + content + ">";
        return content.substr(24, content.size() - 25);
    }
    fs::path writeFile(const char* name, const std::string& content, unsigned mode) {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << content;
        // The octal mode decides the case, for example 0644 sets no execute bit and 0755 lets
        // everyone run the file.
        fs::permissions(p, static_cast<fs::perms>(mode));
        return p;
    }
    fs::path dir, log;
};

TEST_F(StartProgram, MissingProgramIsNotExecutable) {
    const fs::path p = dir / "missing";
    EXPECT_FALSE(startExternalProgram(p, {}, log));
    EXPECT_EQ(loggedText(), "startExternalProgram: file " + p.string() + " is not executable");
}

TEST_F(StartProgram, FileWithoutExecuteRightIsNotExecutable) {
    const fs::path p = writeFile("plain", "#!/bin/sh\n", 0644);
    EXPECT_FALSE(startExternalProgram(p, {"x"}, log));
    EXPECT_EQ(loggedText(), "startExternalProgram: file " + p.string() + " is not executable");
}

// A folder has its execute bits set but still counts as not executable.
TEST_F(StartProgram, FolderIsNotExecutable) {
    EXPECT_FALSE(startExternalProgram(dir, {}, log));
    EXPECT_EQ(loggedText(), "startExternalProgram: file " + dir.string() + " is not executable");
}

TEST_F(StartProgram, ExecutableThatCannotRunIsReported) {
    // The explicit length 15 keeps all bytes; the file passes the execute-right check but cannot
    // be started, which gives the second message.
    const fs::path p = writeFile("garbage", std::string("\x7F\x01\x02\x03 no program", 15), 0755);
    EXPECT_FALSE(startExternalProgram(p, {}, log));
    EXPECT_EQ(loggedText(), "startExternalProgram: file " + p.string() + " can not executed");
}

TEST_F(StartProgram, WithoutLogFileNothingIsWritten) {
    EXPECT_FALSE(startExternalProgram(dir / "missing", {}));
    EXPECT_FALSE(fs::exists(log));
}

TEST_F(StartProgram, ArgumentsArriveUnchangedInASessionOfItsOwn) {
    const fs::path out = dir / "out";
    // The child writes its arguments and whether it leads its own session, then renames the result
    // into place so that the test never reads half a file.
    const std::string script = "printf '%s|' \"$@\" > \"$0.tmp\"; "
                               "sid=$(cut -d' ' -f6 /proc/$$/stat); "
                               "[ \"$sid\" = \"$$\" ] && printf own >> \"$0.tmp\"; mv \"$0.tmp\" \"$0\"";
    // After "-c script", out becomes $0 and the rest $1..$3; blanks, quotes, "$" and ";" must come
    // back as given. The sixth field of /proc/$$/stat is the session id, which equals $$ only when
    // the child leads its session.
    ASSERT_TRUE(
        startExternalProgram("/bin/sh", {"-c", script, out.string(), "a b", "\"q\"", "$HOME;x"}, log));
    // A start that succeeds writes no line to the log.
    EXPECT_FALSE(fs::exists(log));
    // A real process has to run; wait for its file without a time-based assertion on the result.
    for (int i = 0; i < 2000 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(readFileBytes(out), "a b|\"q\"|$HOME;x|own");
}

} // namespace
