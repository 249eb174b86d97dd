/*
 * Checks the wire framing helpers. A frame is a six-byte header holding the body length; server
 * frames put a three-digit reply code before the command text, and client frames do not.
 * frameMessage builds client frames within the send buffer. parseHeader sorts header bytes into a
 * length, a greeting or wrong data, and replyCode and replyClass read and rank the code. The
 * position helpers cut the word, sub-word and text out of a frame at fixed offsets. serverFrame
 * builds server frames by hand, so these tests do not rely on frameMessage.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/Text.h"
#include "net/Frame.h"

using namespace rr::net;

namespace {

// A frame as the server sends it: header, 3-digit code, command text.
std::string serverFrame(const std::string& code, const std::string& text) {
    // The header counts the code and the text together: code "099" with a 10-byte text gives
    // "000013".
    return rr::zeroPad(static_cast<std::int64_t>(code.size() + text.size()), 6) + code + text;
}

TEST(FrameMessage, HeaderIsTheBodyLengthInSixDigits) {
    // An empty body still gets a full header, so the smallest frame is six bytes.
    EXPECT_EQ(frameMessage(""), "000000");
    const std::string body(42, 'x');
    EXPECT_EQ(frameMessage(body), "000042" + body);
    EXPECT_EQ(frameMessage("ALIVE     12345"), "000015ALIVE     12345");
}

TEST(FrameMessage, LongestCommandTextIs63994Bytes) {
    // kMaxCommandText plus the six header bytes fills the send buffer exactly; one byte more and
    // frameMessage returns an empty result instead of a frame.
    const std::string longest(kMaxCommandText, 'a');
    ASSERT_EQ(longest.size(), 63994u);
    const auto frame = frameMessage(longest);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size(), kSendBufferSize);
    EXPECT_EQ(frame->substr(0, 6), "063994");
    EXPECT_FALSE(frameMessage(std::string(63995, 'a')));
}

struct HeaderCase {
    std::string bytes;
    Header::Kind kind;
    std::size_t length;
};

class ParseHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ParseHeader, LengthGreetingOrWrongData) {
    const auto& c = GetParam();
    const Header h = parseHeader(c.bytes);
    EXPECT_EQ(h.kind, c.kind) << '"' << c.bytes << '"';
    // Only Length results carry a body length worth checking; greeting and wrong-data results do
    // not.
    if (c.kind == Header::Length) {
        EXPECT_EQ(h.bodyLength, c.length) << '"' << c.bytes << '"';
    }
}

// The lead byte is skipped and the other five must all be digits. No upper bound is applied, so a
// length beyond the receive limit still parses as Length. A greeting is known by its lower-case
// text whatever its first byte; fewer than six bytes is wrong data.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseHeader,
    ::testing::Values(HeaderCase{"000042", Header::Length, 42}, HeaderCase{"700042", Header::Length, 42},
                      HeaderCase{"X00042", Header::Length, 42}, // the lead byte is never checked
                      HeaderCase{"000000", Header::Length, 0}, HeaderCase{"063995", Header::Length, 63995},
                      HeaderCase{"099999", Header::Length, 99999}, HeaderCase{"020 zt", Header::Greeting, 0},
                      HeaderCase{"720 zt", Header::Greeting, 0}, HeaderCase{"020 ZT", Header::WrongData, 0},
                      HeaderCase{"0-0042", Header::WrongData, 0}, HeaderCase{"0+0042", Header::WrongData, 0},
                      HeaderCase{"0 0042", Header::WrongData, 0}, HeaderCase{"00042 ", Header::WrongData, 0},
                      HeaderCase{"000.42", Header::WrongData, 0}, HeaderCase{"0004a2", Header::WrongData, 0},
                      HeaderCase{"0     ", Header::WrongData, 0}, HeaderCase{"00004", Header::WrongData, 0},
                      HeaderCase{"", Header::WrongData, 0},
                      HeaderCase{std::string("0\0\0\0\0\0", 6), Header::WrongData, 0},
                      HeaderCase{"0000420", Header::Length, 42})); // only the first six bytes count

struct CodeCase {
    std::string code;
    int value;
    ReplyClass cls;
};

class ReplyCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(ReplyCode, NumberAndClass) {
    const auto& c = GetParam();
    // The code sits in frame bytes 7 to 9, right after the header.
    const std::string frame = serverFrame(c.code, "ALIVE     ");
    EXPECT_EQ(replyCode(frame), c.value) << '"' << c.code << '"';
    EXPECT_EQ(replyClass(replyCode(frame)), c.cls) << '"' << c.code << '"';
}

// Codes 0 to 98 rank Ok, 99 alone is Command and 100 up is Error; a negative code also ranks Ok.
// Text that is not a whole integer gives 0, while a leading blank or plus sign is accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyCode,
    ::testing::Values(CodeCase{"099", 99, ReplyClass::Command}, CodeCase{"000", 0, ReplyClass::Ok},
                      CodeCase{"003", 3, ReplyClass::Ok}, CodeCase{"098", 98, ReplyClass::Ok},
                      CodeCase{"100", 100, ReplyClass::Error}, CodeCase{"999", 999, ReplyClass::Error},
                      CodeCase{"abc", 0, ReplyClass::Ok}, // not numeric: OK reply, code 0
                      CodeCase{"   ", 0, ReplyClass::Ok},
                      CodeCase{"1.5", 0, ReplyClass::Ok}, // numeric but no integer
                      CodeCase{"1-2", 0, ReplyClass::Ok}, CodeCase{" 99", 99, ReplyClass::Command},
                      CodeCase{"+99", 99, ReplyClass::Command}, CodeCase{"-01", -1, ReplyClass::Ok}));

// Fewer than nine bytes hold no full code and yield 0; exactly nine bytes is enough.
TEST(ReplyCode, ShortFrameIsCodeZero) {
    EXPECT_EQ(replyCode("00000209"), 0);
    EXPECT_EQ(replyCode(""), 0);
    EXPECT_EQ(replyCode("000003099"), 99);
}

TEST(FramePositions, ServerFrame) {
    const std::string text = "RIRORIDI  GETREPLISTS007abc";
    // Header 6 + code 3 puts the command word at indices 9 to 18 and the sub-word at 19 to 28.
    const std::string frame = serverFrame("099", text);
    EXPECT_EQ(commandWord(frame), "RIRORIDI  ");
    EXPECT_EQ(subWord(frame), "GETREPLIST");
    EXPECT_EQ(commandText(frame), text);
    EXPECT_EQ(serverCommandText(frame), text);
    // Command-text position 11 is frame byte 20 (index 19); position p is frame byte p + 9.
    EXPECT_EQ(frame[19], text[10]);
    for (std::size_t p = 1; p <= text.size(); ++p)
        EXPECT_EQ(frame[p + 9 - 1], text[p - 1]);
}

TEST(FramePositions, ClientFrame) {
    const std::string text = "RIRORIDI  GETREPLISTuser";
    // A client frame has no code, so the text starts three bytes earlier, at index 6.
    const std::string frame = *frameMessage(text);
    // Command-text position 11 is frame byte 17 (index 16); position p is frame byte p + 6.
    EXPECT_EQ(frame[16], text[10]);
    for (std::size_t p = 1; p <= text.size(); ++p)
        EXPECT_EQ(frame[p + 6 - 1], text[p - 1]);
}

// Each cut is clipped at the frame's end: a three-byte word gives those three bytes, and a missing
// sub-word gives an empty string.
TEST(FramePositions, ShortFramesNeverReadPastTheEnd) {
    EXPECT_EQ(commandWord("000005099ALI"), "ALI");
    EXPECT_EQ(subWord("000005099ALI"), "");
    EXPECT_EQ(commandText("000003099"), "");
    EXPECT_EQ(commandText("0000"), "");
    EXPECT_EQ(commandWord(""), "");
    EXPECT_EQ(subWord("000013099ALIVE     SUB"), "SUB");
}

TEST(ReceiveLimits, BodyOf63995BytesFitsTheReceiveBuffer) {
    EXPECT_EQ(kMaxReceiveBody, 63995u);
    EXPECT_EQ(kHeaderSize + kMaxReceiveBody, kReceiveBufferSize);
    // The body is 3 code + 10 word + 63982 filler = 63995 bytes, the most the receive buffer holds
    // with its header; the command text is the body minus the code, 63992 bytes.
    const std::string frame = serverFrame("099", "ALIVE     " + std::string(kMaxReceiveBody - 13, 'x'));
    EXPECT_EQ(frame.size(), kReceiveBufferSize);
    EXPECT_EQ(parseHeader(frame.substr(0, 6)).bodyLength, 63995u);
    EXPECT_EQ(commandText(frame).size(), 63992u);
}

} // namespace
