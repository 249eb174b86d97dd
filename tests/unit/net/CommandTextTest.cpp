/*
 * Checks CommandBuilder, which joins a command word, a ten-character sub-word and fixed-width
 * fields with no separators, and FieldReader, which reads fields at one-based positions. The
 * builder pads text by characters and numbers with zeros, and never cuts a value that is too long.
 * The reader stops at the text's end whatever the position or length, trims blanks and control
 * characters, and throws ConversionError for a non-number unless numberOr supplies a default.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/ConversionError.h"
#include "net/CommandText.h"

using namespace rr::net;

namespace {

TEST(CommandBuilder, FixedWidthFieldsWithoutSeparators) {
    const std::string text = CommandBuilder("RIRORIDI")
                                 .sub("GETREPLIST")
                                 .text("ole", 16)
                                 .text("001", 3)
                                 .number(7, 5)
                                 .raw("|x")
                                 .str();
    // "RIRORIDI" padded to 10, "GETREPLIST" exactly 10, "ole" padded to 16, "001" in 3, 7 as
    // "00007", then "|x" as it is.
    EXPECT_EQ(text, "RIRORIDI  GETREPLISTole             00100007|x");
}

TEST(CommandBuilder, PaddingNeverCuts) {
    EXPECT_EQ(CommandBuilder("TOOLONGCOMMAND").str(), "TOOLONGCOMMAND");
    EXPECT_EQ(CommandBuilder("A").sub("LONGSUBWORD1").str(), "A         LONGSUBWORD1");
    EXPECT_EQ(CommandBuilder("A").text("abcdef", 3).str(), "A         abcdef");
    // A value wider than its field goes out whole and makes the text longer.
    EXPECT_EQ(CommandBuilder("A").number(123456, 3).str(), "A         123456");
}

TEST(CommandBuilder, TextWidthCountsCharacters) {
    // "Øy" is 3 bytes but 2 characters: 2 blanks make it 4 characters wide.
    EXPECT_EQ(CommandBuilder("X").text("\xC3\x98y", 4).str(), "X         \xC3\x98y  ");
}

TEST(CommandBuilder, NumbersAreZeroFilled) {
    EXPECT_EQ(CommandBuilder("ALIVE").number(12345, 5).str(), "ALIVE     12345");
    EXPECT_EQ(CommandBuilder("ALIVE").number(0, 3).str(), "ALIVE     000");
    // The minus sign takes one place of the width: -7 in 3 places is "-07".
    EXPECT_EQ(CommandBuilder("ALIVE").number(-7, 3).str(), "ALIVE     -07");
    const CommandBuilder b("ALIVE");
    // The word alone is already padded to ten.
    EXPECT_EQ(b.size(), 10u);
}

class FieldReading : public ::testing::Test {
protected:
    // positions: 1-10 word, 11-20 sub-word, 21 flag, 22-24 count, 25-40 name, 41 a control character
    const std::string text = "RIRORIDI  GETREPLISTS012 report name    \x01";
    FieldReader r{text};
};

TEST_F(FieldReading, FieldsAtOneBasedPositions) {
    EXPECT_EQ(r.raw(1, 10), "RIRORIDI  ");
    EXPECT_EQ(r.field(1, 10), "RIRORIDI");
    EXPECT_EQ(r.field(11, 10), "GETREPLIST");
    EXPECT_EQ(r.field(21, 1), "S");
    EXPECT_EQ(r.number(22, 3), 12);
    // The trailing blanks and the 0x01 at position 41 are trimmed.
    EXPECT_EQ(r.field(25, 16), "report name"); // blanks and control characters trimmed
    EXPECT_EQ(r.fieldFrom(25), "report name");
    EXPECT_EQ(r.rawFrom(37), "    \x01");
    EXPECT_EQ(r.size(), 41u);
}

TEST_F(FieldReading, NeverReadsPastTheEnd) {
    const std::size_t n = text.size();
    EXPECT_EQ(r.raw(n, 10), "\x01");
    EXPECT_EQ(r.raw(n + 1, 1), "");
    EXPECT_EQ(r.raw(n + 1000, 5), "");
    // Position 0 lies before the text and reads as nothing.
    EXPECT_EQ(r.raw(0, 5), ""); // positions start at 1
    EXPECT_EQ(r.rawFrom(n + 1), "");
    EXPECT_EQ(r.field(static_cast<std::size_t>(-1), 3), "");
    // A length as large as size_t allows is clipped to the end, not overflowed.
    EXPECT_EQ(r.raw(1, static_cast<std::size_t>(-1)), text);
    EXPECT_EQ(r.numberOr(n + 1, 3, -1), -1);
    FieldReader empty{""};
    EXPECT_EQ(empty.raw(1, 1), "");
    EXPECT_EQ(empty.fieldFrom(1), "");
}

TEST_F(FieldReading, NumbersAreCheckedNotGuessed) {
    EXPECT_THROW(r.number(11, 3), rr::ConversionError);
    EXPECT_THROW(r.number(text.size() + 1, 3), rr::ConversionError);
    EXPECT_EQ(r.numberOr(11, 3, -1), -1);
    EXPECT_EQ(r.numberOr(22, 3, -1), 12);
    FieldReader blanks{"ABC  7 1.5"};
    EXPECT_EQ(blanks.number(4, 3), 7);
    // Positions 8 to 10 hold "1.5", which is no whole number, so the default comes back.
    EXPECT_EQ(blanks.numberOr(8, 3, -2), -2);
}

} // namespace
