/*
 * Tests how exception logs become upload messages and how ExceptionUpload sends them.
 * LogUploadMessages splits file bytes into lines and packs them into a start message, numbered
 * parts and an end message. sendExceptionLog sends the exception log and then the thread-error log
 * through a recording sender, under names from uploadName. The tests cover deleting what was sent
 * or dropped, refusing while offline, and stopping at a file that cannot be read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ExceptionUpload.h"
#include "net/LogUploadMessages.h"
#include "support/AppRecordingSender.h"
#include "support/AppTempHome.h"

namespace fs = std::filesystem;
using rr::app::ExceptionUpload;
using rr::app::UploadIdentity;
using rr::net::LogUploadMessages;
using rr::test::AppRecordingSender;
using rr::test::AppTempHome;
using Status = ExceptionUpload::Status;

namespace {

const UploadIdentity kId{"01.08.02.0001", "PC1", "kari"};
constexpr std::int64_t kNow = 1'700'000'000;
// That is 21 bytes of tag plus the four-digit line count; each line after it has a three-digit
// length prefix.
constexpr std::size_t kPartHeader = 25; // "LOGSEND   CLNTEXCEPTN" + 4-digit count

// Lines back out of part messages: each part's count, then its length-prefixed lines.
std::vector<std::string> linesOfParts(const std::vector<std::string>& messages) {
    // Only part messages match the prefix; start and end messages end the tag in another letter
    // and are skipped.
    std::vector<std::string> lines;
    for (const auto& m : messages) {
        if (m.rfind("LOGSEND   CLNTEXCEPTN", 0) != 0) continue;
        const int count = std::stoi(m.substr(21, 4));
        std::size_t pos = kPartHeader;
        for (int i = 0; i < count; ++i) {
            const std::size_t len = std::stoul(m.substr(pos, 3));
            lines.push_back(m.substr(pos + 3, len));
            pos += 3 + len;
        }
        // Every part must end exactly after its counted lines.
        EXPECT_EQ(pos, m.size()) << "part has bytes beyond its counted lines";
    }
    return lines;
}

class Upload : public ::testing::Test {
protected:
    AppTempHome home;
    fs::path exceptionLog = home.path() / "Logging/Exception-riroridi.log";
    fs::path threadLog = home.path() / "Logging/threadError.log";
    AppRecordingSender sender;

    ExceptionUpload::Result send(bool online = true) {
        return ExceptionUpload::sendExceptionLog(exceptionLog, threadLog, kId, online, sender, kNow);
    }
};

} // namespace

// The name joins "zz-REP-", version, PC, user, "exception" or "threadException", and the time in
// seconds. The start message carries the byte count in ten digits and the name length in three:
// "abc\r\n\nxy" is 8 bytes and "f.log" is 5. The three lines "abc", "" and "xy" go in one part
// with lengths 003, 000 and 002.
TEST(UploadLayout, MessagesByteExact) {
    const std::string name = ExceptionUpload::uploadName(kId, false, kNow);
    EXPECT_EQ(name, "zz-REP-01.08.02.0001-PC1-kari-exception-1700000000.log");
    EXPECT_EQ(ExceptionUpload::uploadName(kId, true, 5),
              "zz-REP-01.08.02.0001-PC1-kari-threadException-5.log");

    const auto m = LogUploadMessages::buildMessages("abc\r\n\nxy", "f.log");
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0], "LOGSEND   CLNTEXCEPTS0000000008005f.log");
    EXPECT_EQ(m[1], "LOGSEND   CLNTEXCEPTN0003003abc000002xy");
    EXPECT_EQ(m[2], "LOGSEND   CLNTEXCEPTE");

    // An empty file: start and end only.
    EXPECT_EQ(LogUploadMessages::buildMessages("", "f.log"),
              (std::vector<std::string>{"LOGSEND   CLNTEXCEPTS0000000000005f.log", "LOGSEND   CLNTEXCEPTE"}));
}

// "\n", "\r\n" and a lone "\r" each end a line. A final break adds no empty line, but "\n\n"
// leaves one empty line. A long line is cut into 999-byte pieces, so 2500 bytes become 999 + 999 +
// 502. The "ø" would occupy bytes 998 and 999, past the first piece, so the whole character opens
// the next piece.
TEST(UploadLayout, LineBreaksAndLongLines) {
    const struct {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\n\n", {"a", "b", ""}},
        // A line longer than a 3-digit length goes as pieces of 999 bytes.
        {std::string(2500, 'x') + "\n",
         {std::string(999, 'x'), std::string(999, 'x'), std::string(502, 'x')}},
        {std::string(999, 'y'), {std::string(999, 'y')}},
        // Never inside a UTF-8 character: "ø" (2 bytes) across byte 999 moves to the next piece.
        {std::string(998, 'z') + "\xC3\xB8" + "q", {std::string(998, 'z'), "\xC3\xB8q"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogUploadMessages::uploadLines(c.bytes), c.lines) << c.bytes.substr(0, 20);
}

TEST(UploadLayout, PartsReachTheLimitThenASmallerLastOne) {
    std::string bytes;
    std::vector<std::string> want;
    for (int i = 0; i < 3000; ++i) {
        want.push_back("line " + std::to_string(i));
        bytes += want.back() + "\n";
    }
    const auto m = LogUploadMessages::buildMessages(bytes, "f.log");
    ASSERT_GE(m.size(), 4u); // start, at least two parts, end
    for (std::size_t i = 1; i + 2 < m.size(); ++i) {
        EXPECT_GE(m[i].size() - kPartHeader, 32001u) << "part " << i;
        // It was sent as soon as it reached the limit: without its last line it was below.
        const std::size_t lastLine = 3 + want.front().size() + 4;
        EXPECT_LT(m[i].size() - kPartHeader - lastLine, 32001u) << "part " << i;
    }
    EXPECT_LT(m[m.size() - 2].size() - kPartHeader, 32001u);
    EXPECT_EQ(linesOfParts(m), want);
}

// Empty lines take 3 bytes each, so 9999 of them are 29997 bytes, under the byte limit. Here the
// four-digit count alone splits 12000 lines into 9999 and 2001.
TEST(UploadLayout, APartNeverCountsMoreThan9999Lines) {
    const auto m = LogUploadMessages::buildMessages(std::string(12000, '\n'), "f.log");
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[1].substr(21, 4), "9999");
    EXPECT_EQ(m[2].substr(21, 4), "2001");
    EXPECT_EQ(linesOfParts(m).size(), 12000u);
}

// A file of 132000 bytes is sent and one of 132001 is dropped, yet both files are deleted. The
// start message shows 0000132000 bytes and a 54-byte name. Each recorded key is "-none-".
TEST_F(Upload, SizeLimit132000Bytes) {
    // 1320 lines of 99 characters and a line feed: exactly 132 000 bytes.
    std::string exact;
    for (int i = 0; i < 1320; ++i)
        exact += std::string(99, 'e') + "\n";
    ASSERT_EQ(exact.size(), 132000u);
    AppTempHome::writeFile(exceptionLog, exact);
    AppTempHome::writeFile(threadLog, exact + "t");

    const auto r = send();
    EXPECT_EQ(r.exceptionLog, Status::Sent);
    EXPECT_EQ(r.threadErrorLog, Status::Dropped);
    EXPECT_FALSE(fs::exists(exceptionLog));
    EXPECT_FALSE(fs::exists(threadLog));
    ASSERT_FALSE(sender.sent.empty());
    EXPECT_EQ(sender.sent.front(),
              "LOGSEND   CLNTEXCEPTS0000132000054zz-REP-01.08.02.0001-PC1-kari-exception-1700000000.log");
    EXPECT_EQ(sender.sent.back(), "LOGSEND   CLNTEXCEPTE");
    EXPECT_EQ(linesOfParts(sender.sent).size(), 1320u);
    for (const auto& k : sender.keys)
        EXPECT_EQ(k, "-none-");
}

// Offline, nothing is sent and the files stay. Online, each file takes three messages: start, one
// part and end, with the exception log first. Sent files are deleted, so a third call finds both
// missing.
TEST_F(Upload, BothFilesInOrderAndNothingWhileOffline) {
    AppTempHome::writeFile(exceptionLog, "e1\n");
    AppTempHome::writeFile(threadLog, "t1\n");

    auto r = send(false);
    EXPECT_EQ(r.exceptionLog, Status::Offline);
    EXPECT_TRUE(sender.sent.empty());
    EXPECT_TRUE(fs::exists(exceptionLog));

    r = send(true);
    EXPECT_EQ(r.threadErrorLog, Status::Sent);
    ASSERT_EQ(sender.sent.size(), 6u);
    EXPECT_NE(sender.sent[0].find("-exception-"), std::string::npos);
    EXPECT_EQ(sender.sent[1], "LOGSEND   CLNTEXCEPTN0001002e1");
    EXPECT_NE(sender.sent[3].find("-threadException-"), std::string::npos);
    EXPECT_EQ(sender.sent[4], "LOGSEND   CLNTEXCEPTN0001002t1");

    sender.sent.clear();
    r = send(true);
    EXPECT_EQ(r.exceptionLog, Status::Missing);
    EXPECT_EQ(r.threadErrorLog, Status::Missing);
    EXPECT_TRUE(sender.sent.empty());
}

// A directory in place of the exception log makes reading fail with an error text. The upload
// stops there: the thread log is not tried, stays on disk and is reported missing.
TEST_F(Upload, AFileThatCannotBeReadStopsTheUpload) {
    fs::create_directories(exceptionLog); // exists, but reading it fails
    AppTempHome::writeFile(threadLog, "t1\n");
    const auto r = send();
    EXPECT_EQ(r.exceptionLog, Status::ReadError);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(r.threadErrorLog, Status::Missing); // not tried
    EXPECT_TRUE(sender.sent.empty());
    EXPECT_TRUE(fs::exists(threadLog));
}
