/*
 * Tests two conversions. rr::convertCharset recodes the twelve letters of kLetters from their
 * Windows-1252 byte into UTF-8 for the target "WIN" and into a one-byte OEM form for "OEM", and
 * returns text for "SERVER" as it came. rr::toWindows1252 goes from UTF-8 back to one byte per
 * character.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/Charset.h"

using rr::convertCharset;

namespace {

// One letter in three forms: the Windows-1252 byte fed to convertCharset, the UTF-8 bytes expected
// for "WIN", and the byte expected for "OEM".
struct Letter {
    unsigned char win;
    const char* utf8;
    unsigned char oem;
};

// Ä Å Æ Ö Ø Ü ä å æ ö ø ü
constexpr Letter kLetters[] = {
    {0xC4, "\xC3\x84", 0x8E}, {0xC5, "\xC3\x85", 0x8F}, {0xC6, "\xC3\x86", 0x92}, {0xD6, "\xC3\x96", 0x99},
    {0xD8, "\xC3\x98", 0x9D}, {0xDC, "\xC3\x9C", 0x9A}, {0xE4, "\xC3\xA4", 0x84}, {0xE5, "\xC3\xA5", 0x86},
    {0xE6, "\xC3\xA6", 0x91}, {0xF6, "\xC3\xB6", 0x94}, {0xF8, "\xC3\xB8", 0x9B}, {0xFC, "\xC3\xBC", 0x81},
};

// Builds a string from raw byte values, so bytes above 0x7F can be written without char sign
// conversions.
std::string bytes(std::initializer_list<unsigned char> b) {
    return std::string(b.begin(), b.end());
}

// 0xE5 is å: for WIN it becomes the two UTF-8 bytes C3 A5, for OEM the single byte 86, and SERVER
// returns the input untouched.
TEST(ConvertCharset, SmallExampleInAllTargets) {
    const std::string in = bytes({0x61, 0xE5, 0x62});
    EXPECT_EQ(convertCharset(in, "WIN"), bytes({0x61, 0xC3, 0xA5, 0x62}));
    EXPECT_EQ(convertCharset(in, "OEM"), bytes({0x61, 0x86, 0x62}));
    EXPECT_EQ(convertCharset(in, "SERVER"), in);
}

TEST(ConvertCharset, EveryLetterOfTheTable) {
    for (const auto& l : kLetters) {
        const std::string in = bytes({'x', l.win, 'y'});
        EXPECT_EQ(convertCharset(in, "WIN"), std::string("x") + l.utf8 + "y") << int(l.win);
        EXPECT_EQ(convertCharset(in, "OEM"), bytes({'x', l.oem, 'y'})) << int(l.win);
    }
}

// Any byte that is not a win value of kLetters passes through WIN and OEM unchanged. This includes
// NUL and high bytes such as 0x80, so only the table letters are recoded.
TEST(ConvertCharset, EveryOtherByteIsCopied) {
    for (int b = 0; b < 256; ++b) {
        bool mapped = false;
        for (const auto& l : kLetters)
            mapped |= l.win == b;
        if (mapped) continue;
        const std::string in(1, static_cast<char>(b));
        EXPECT_EQ(convertCharset(in, "WIN"), in) << b;
        EXPECT_EQ(convertCharset(in, "OEM"), in) << b;
    }
}

// Target names must match exactly: lower-case "win", "UTF8" and an empty target give empty text,
// while SERVER keeps multi-byte UTF-8 whole.
TEST(ConvertCharset, ServerKeepsUtf8AndUnknownTargetsGiveEmptyText) {
    const std::string utf8 = "\xC3\x98ystein \xE2\x82\xAC";
    EXPECT_EQ(convertCharset(utf8, "SERVER"), utf8);
    EXPECT_EQ(convertCharset("abc", "win"), "");
    EXPECT_EQ(convertCharset("abc", "UTF8"), "");
    EXPECT_EQ(convertCharset("abc", ""), "");
    EXPECT_EQ(convertCharset("", "WIN"), "");
}

} // namespace

// Each decodable UTF-8 character becomes one byte, and a character with no Windows-1252 byte
// becomes one ?, even for a four-byte sequence. Bytes that do not form valid UTF-8 are kept as
// they are.
TEST(ToWindows1252, OneBytePerCharacter) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"Bj\xC3\xB8rn \xC3\x85sen", "Bj\xF8rn \xC5sen"},
        {"plain ASCII", "plain ASCII"},
        {"\xE2\x82\xAC 5", "\x80 5"},               // euro sign: byte 80
        {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"}, // typographic quotes
        {"\xE4\xB8\xAD", "?"},                      // no Windows-1252 form
        {"\xF0\x9F\x98\x80x", "?x"},                // outside the basic plane
        {"caf\xE9", "caf\xE9"},                     // Latin-1 already: kept
        {"\xC3", "\xC3"},                           // a sequence cut short: the byte kept
    };
    for (const auto& c : cases)
        EXPECT_EQ(rr::toWindows1252(c.in), c.out) << c.in;
}
