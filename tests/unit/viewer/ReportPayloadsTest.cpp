// The requests of report retrieval byte for byte, and the readers of the server's answers on whole,
// cut and broken input.
#include <gtest/gtest.h>

#include <string>

#include "common/DateTime.h"
#include "viewer/ReportAnswers.h"
#include "viewer/ReportRequests.h"

using namespace rr::viewer;

namespace {

// Blank padding for the fixed-width fields of the expected requests.
std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}

// One request case: the test-name suffix, the text the builder produced and the text it must
// equal.
struct RequestCase {
    const char* name;
    std::string built;
    std::string expected;
};

class Requests : public ::testing::TestWithParam<RequestCase> {};

TEST_P(Requests, AreBuiltByteForByte) {
    EXPECT_EQ(GetParam().built, GetParam().expected);
}

// Every request starts with the ten-character RIRORIDI field and a ten-character command, then
// fixed-width fields: the user padded to 16, the three-character code, two ten-digit numbers
// zero-padded on the left, and an eight-digit first page and page count. The last lambda turns
// each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Viewer, Requests,
    ::testing::Values(RequestCase{"SevenPages",
                                  reportPagesRequest("DEMO", "001", "0000000042", "0000012345", 1, 7),
                                  "RIRORIDI  GETREPORT DEMO" + blanks(12) + "001" + "0000000042" +
                                      "0000012345" + "00000001" + "00000007"},
                      RequestCase{"NextBatch", reportPagesRequest("DEMO", "*  ", "42", "12345", 11, 10),
                                  "RIRORIDI  GETREPORT DEMO" + blanks(12) + "*  " + "0000000042" +
                                      "0000012345" + "00000011" + "00000010"},
                      // The user id travels in the server character set: "Ø" is one byte, the field 16 bytes.
                      RequestCase{"NordicUser", reportPagesRequest("S\xC3\x98REN", "002", "1", "2", 1, 10),
                                  "RIRORIDI  GETREPORT S\xD8REN" + blanks(11) + "002" + "0000000001" +
                                      "0000000002" + "00000001" + "00000010"},
                      RequestCase{"Timestamp", timestampRequest("0000012345", "FV", 7),
                                  "RIRORIDI  REPORTTS  0000012345FV00007   "},
                      RequestCase{"Converted", convertedRequest("DEMO", "001", "0000000042", "0000012345"),
                                  "RIRORIDI  GETREPCONVDEMO" + blanks(12) + "0010000000042" + "0000012345"},
                      RequestCase{"Annotation", annotationRequest("001", "0000012345"),
                                  "RIRORIDI  GETANNO   0010000012345"},
                      RequestCase{"Page", pageRequest("DEMO", "001", "12345", 250),
                                  "RIRORIDI  GETPAGE   DEMO" + blanks(12) + "001" + "0000000000" +
                                      "0000012345" + "00000250"}),
    [](const auto& p) { return std::string(p.param.name); });

// The sums of the layouts: 20 for prefix and command, then 16+3+10+10+8+8 = 75 for the pages
// request, 10+2+5 plus three blanks = 40 for the timestamp, 16+3+10+10 = 59 for converted, 3+10 =
// 33 for the annotation and 16+3+10+10+8 = 67 for a page.
TEST(RequestLengths, MatchTheirLayouts) {
    EXPECT_EQ(reportPagesRequest("U", "001", "1", "2", 1, 1).size(), 75u);
    EXPECT_EQ(timestampRequest("1", "SR", 1).size(), 40u);
    EXPECT_EQ(convertedRequest("U", "001", "1", "2").size(), 59u);
    EXPECT_EQ(annotationRequest("001", "2").size(), 33u);
    EXPECT_EQ(pageRequest("U", "001", "2", 3).size(), 67u);
}

// A page answer chunk: flag, header, lines.
std::string pageHeader(int total, int page, char favourite = 'N') {
    // Total pages and page number take eight zero-padded digits each, then 25 blanks and the
    // favourite flag: 42 characters in all.
    std::string h = std::string(8 - std::to_string(total).size(), '0') + std::to_string(total) +
                    std::string(8 - std::to_string(page).size(), '0') + std::to_string(page);
    h += blanks(25);
    h += favourite;
    return h;
}

// A line is its length in three digits, counting the carriage-control character, then that
// character and the text: line('1', "Title") gives 0061Title.
std::string line(char cc, const std::string& text) {
    const std::string l = std::to_string(text.size() + 1);
    return std::string(3 - l.size(), '0') + l + cc + text;
}

TEST(PageChunk, StartReadsHeaderAndLines) {
    // The chunk is the start flag S, the header's length (42), the header, the line count in three
    // digits, then the lines.
    const std::string h = pageHeader(250, 3, 'Y');
    // The chunk's lines are views into the answer: it outlives them.
    const std::string answer =
        "S" + std::to_string(h.size()) + h + "002" + line('1', "Title") + line(' ', "  total 12,50");
    const PageChunk c = parsePageChunk(answer);
    EXPECT_TRUE(c.error.empty()) << c.error;
    EXPECT_TRUE(c.pageStart);
    EXPECT_EQ(c.totalPages, 250);
    EXPECT_EQ(c.pageNumber, 3);
    EXPECT_TRUE(c.favourite);
    ASSERT_EQ(c.lines.size(), 2u);
    EXPECT_EQ(c.lines[0].carriageControl, '1');
    EXPECT_EQ(c.lines[0].text, "Title");
    EXPECT_EQ(c.lines[1].text, "  total 12,50");
}

TEST(PageChunk, ContinuationHasNoHeaderAndAnEmptyLineHasNoCarriageControl) {
    // A continuation chunk is N and the line count; a line of length 000 has neither carriage
    // control nor text.
    const std::string answer = "N002" + line(' ', "x") + "000";
    const PageChunk c = parsePageChunk(answer);
    EXPECT_TRUE(c.error.empty()) << c.error;
    EXPECT_FALSE(c.pageStart);
    ASSERT_EQ(c.lines.size(), 2u);
    EXPECT_EQ(c.lines[1].carriageControl, 0);
    EXPECT_EQ(c.lines[1].text, "");
}

TEST(PageChunk, BrokenInputKeepsTheLinesBeforeTheFault) {
    struct Case {
        std::string data;
        std::size_t lines;
    };
    const std::string h = pageHeader(5, 1);
    // Each case has an error, and the count is the lines still read before it. There are none for
    // empty input, a missing length, a length that does not match the header, a header without a
    // line count or a non-digit total. There is one where the second line's length is unreadable
    // or reaches past the end.
    for (const Case& k :
         {Case{"", 0}, Case{"S", 0}, Case{"S4" + h, 0}, Case{"S" + std::to_string(h.size()) + h, 0},
          Case{"N003" + line(' ', "a") + "0x5abcde", 1}, Case{"N002" + line(' ', "a") + "099short", 1},
          Case{"S42" + std::string(8, 'A') + std::string(34, '0') + "001" + line(' ', "a"), 0}}) {
        const PageChunk c = parsePageChunk(k.data);
        EXPECT_FALSE(c.error.empty()) << k.data;
        EXPECT_EQ(c.lines.size(), k.lines) << k.data;
    }
}

TEST(ServerPage, ReadsNumberAndLines) {
    // A server page is the page number in eight digits, the line count in three, then lines of the
    // chunk's form; an empty text line still counts as a line.
    const std::string data = "00000007" + std::string("002") + line('1', "Side 7") + line(' ', "");
    const ServerPage p = parseServerPage(data); // its lines are views into data
    EXPECT_TRUE(p.error.empty());
    EXPECT_EQ(p.pageNumber, 7);
    ASSERT_EQ(p.lines.size(), 2u);
    EXPECT_EQ(p.lines[0].text, "Side 7");
    EXPECT_FALSE(parseServerPage("0000000x000").error.empty());
    // Zero lines is no error: the page number is still read.
    const ServerPage empty = parseServerPage("00000012000");
    EXPECT_TRUE(empty.error.empty());
    EXPECT_EQ(empty.pageNumber, 12);
    EXPECT_TRUE(empty.lines.empty());
}

// The answer is a ten-digit number, the ten-digit order number, each time stamp behind ten blanks,
// the converted flag Y, a two-character view code and the row in five digits.
TEST(Timestamp, ReadsTheAnswerAndRefusesUnreadableStamps) {
    std::string data = "0000000042" + std::string("0000012345") + blanks(10) + "2024-05-02 10:30:00" +
                       blanks(10) + "2024-05-03 08:00:00" + "Y" + "FV" + "00007";
    const TimestampAnswer a = parseTimestampAnswer(data);
    EXPECT_EQ(a.orderNr, "0000012345");
    EXPECT_EQ(a.reportTime, rr::dateTimeToUnix(rr::DateTime{2024, 5, 2, 10, 30, 0, 0}));
    EXPECT_EQ(a.convertedTime, rr::dateTimeToUnix(rr::DateTime{2024, 5, 3, 8, 0, 0, 0}));
    EXPECT_TRUE(a.converted);
    EXPECT_EQ(a.viewCode, "FV");
    EXPECT_EQ(a.row, 7);

    // Stamps outside the accepted year range, with a bad month, the wrong separator, missing
    // seconds, letters, or no text at all read as 0.
    for (const char* bad : {"1899-12-31 23:59:59", "2223-01-01 00:00:00", "2024-13-01 00:00:00",
                            "2024-05-02T10:30:00", "2024-05-02 10:30", "abcd-05-02 10:30:00", ""})
        EXPECT_EQ(parseServerTimestamp(bad), 0) << bad;
    // The upper bound itself is accepted.
    EXPECT_NE(parseServerTimestamp("2222-12-31 23:59:59"), 0);

    // A text cut after the first field gives time 0 and row -1 rather than an error.
    const TimestampAnswer cut = parseTimestampAnswer("0000000042");
    EXPECT_EQ(cut.reportTime, 0);
    EXPECT_EQ(cut.row, -1);
}

TEST(FileChunk, ReadsStartBlockAndEnd) {
    const std::string header = "R" + blanks(38) + "00000012L";
    // Flag S and eight digits, then the name's length (018) and the 18-character name, then the
    // header's length (048) and the 48-character header.
    const FileChunk s = parseFileChunk("S00000001018reportArchive42.gz" + std::string("048") + header);
    EXPECT_TRUE(s.error.empty()) << s.error;
    EXPECT_EQ(s.flag, 'S');
    EXPECT_EQ(s.fileName, "reportArchive42.gz");
    EXPECT_EQ(s.header, header);
    // Block bytes are binary and may hold a NUL; they are kept as they are.
    const std::string binary("\x1f\x8b\x00\x01", 4);
    const std::string block = "N" + binary;
    const FileChunk n = parseFileChunk(block);
    EXPECT_EQ(n.flag, 'N');
    EXPECT_EQ(n.block, binary);
    EXPECT_EQ(parseFileChunk("E").flag, 'E');
    // A name length of 99 with only five characters present is an error, and so is empty input.
    EXPECT_FALSE(parseFileChunk("S00000001099short").error.empty());
    EXPECT_FALSE(parseFileChunk("").error.empty());
}

// The order number is the digits after the last Archive, up to .gz, kept as written; any other
// shape gives ten zeros.
TEST(FileChunk, OrderNumberComesFromTheName) {
    EXPECT_EQ(orderNrOfFileName("repArchive0000012345.gz"), "0000012345");
    // 77 comes from the later Archive and is not padded.
    EXPECT_EQ(orderNrOfFileName("Archive1Archive77.gz"), "77");
    // A name without Archive, without digits after it, not ending in .gz or with no extension at
    // all falls back to ten zeros.
    EXPECT_EQ(orderNrOfFileName("report-12345.gz"), "0000000000");
    EXPECT_EQ(orderNrOfFileName("Archive.gz"), "0000000000");
    EXPECT_EQ(orderNrOfFileName("x.gz.Archive5"), "0000000000");
    EXPECT_EQ(orderNrOfFileName("noextension"), "0000000000");
}

} // namespace
