/*
 * Tests the text helpers: padding, trimming, fixed-width field reading, number checks and
 * conversion, searching, splitting, grouping, hex, sorting, safe names and control escaping.
 * Positions returned by lastPos and allPositions, and the position used by takeField, count from
 * 1, with 0 meaning not found. Conversions that fail throw ConversionError.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/ConversionError.h"
#include "common/Text.h"

using namespace rr;

namespace {

struct PadCase {
    std::string text;
    int width;
    std::string expected;
};

class ZeroPad : public ::testing::TestWithParam<PadCase> {};

TEST_P(ZeroPad, PadsOnTheLeftAndNeverCuts) {
    const auto& c = GetParam();
    EXPECT_EQ(zeroPad(c.text, c.width), c.expected);
}

// The minus stays in front and counts toward the width, so "-7" at width 3 is "-07"; a lone "-" is
// padded like any other text ("00-"), and a width of 0 or below, or text already as wide, comes
// back unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, ZeroPad,
                         ::testing::Values(PadCase{"7", 3, "007"}, PadCase{"1234", 3, "1234"},
                                           PadCase{"123", 3, "123"}, PadCase{"-7", 3, "-07"},
                                           PadCase{"-5", 3, "-05"}, PadCase{"-12", 3, "-12"},
                                           PadCase{"-1234", 3, "-1234"}, PadCase{"-7", 6, "-00007"},
                                           PadCase{"-007", 3, "-007"}, PadCase{"", 3, "000"},
                                           PadCase{"AB", 4, "00AB"}, PadCase{"-", 3, "00-"},
                                           PadCase{"42", 0, "42"}, PadCase{"42", -1, "42"}));

TEST(ZeroPadNumber, IntegerForm) {
    EXPECT_EQ(zeroPad(std::int64_t{7}, 5), "00007");
    EXPECT_EQ(zeroPad(std::int64_t{12345}, 5), "12345");
    EXPECT_EQ(zeroPad(std::int64_t{-7}, 3), "-07");
    // The smallest int64 is printed whole, 20 characters, with no padding needed.
    EXPECT_EQ(zeroPad(INT64_MIN, 3), "-9223372036854775808");
}

TEST(ZeroPadNumber, NegativeTextThatIsNoIntegerRaises) {
    // These pass the number check after the "-" but are no integer.
    for (const char* t : {"-1-2", "-1.5", "-1,5", "-+7", "-99999999999999999999"})
        EXPECT_THROW(zeroPad(t, 6), ConversionError) << t;
}

// The two-byte character and "1" count as 2 characters, so width 4 adds 2 blanks; the third
// argument true pads on the left.
TEST(PadText, CountsUtf8Characters) {
    EXPECT_EQ(padText("\xC3\x98"
                      "1",
                      4),
              "\xC3\x98"
              "1  ");
    EXPECT_EQ(padText("ab", 4, true), "  ab");
    EXPECT_EQ(padText("ab", 4, false), "ab  ");
    EXPECT_EQ(padText("", 3), "   ");
    EXPECT_EQ(padText("abcdef", 4), "abcdef");
    EXPECT_EQ(padText("abcdef", 4, true), "abcdef");
    EXPECT_EQ(padText("\xC3\xA5\xC3\xA6\xC3\xB8", 3), "\xC3\xA5\xC3\xA6\xC3\xB8"); // 3 characters, 6 bytes
    EXPECT_EQ(padText("x", 0), "x");
    EXPECT_EQ(utf8Length("\xC3\x98"
                         "1"),
              2u);
}

// Blanks and bytes below 0x20 go from both ends, while the bytes of a multi-byte character stay.
TEST(Trim, RemovesBlanksAndControlCharacters) {
    EXPECT_EQ(trim("  a b \r\n"), "a b");
    EXPECT_EQ(trim("\t\x01x\x1F"), "x");
    EXPECT_EQ(trim("   "), "");
    EXPECT_EQ(trim("\xC3\x98 "), "\xC3\x98");
}

// Reading starts at the 1-based pos and always moves pos on by the width: 1 + 10 gives 11, then
// 16, then 23, even past the end of the 22-character text; false keeps the blanks.
TEST(TakeField, ReadsAndAdvances) {
    const std::string text = "ALIVE     00042  abc  ";
    std::size_t pos = 1;
    EXPECT_EQ(takeField(text, pos, 10), "ALIVE");
    EXPECT_EQ(pos, 11u);
    EXPECT_EQ(takeField(text, pos, 5), "00042");
    EXPECT_EQ(takeField(text, pos, 7, false), "  abc  ");
    EXPECT_EQ(pos, 23u);
    EXPECT_EQ(takeField(text, pos, 5), ""); // past the end: empty, still advances
    EXPECT_EQ(pos, 28u);
    std::size_t zero = 0;
    EXPECT_EQ(takeField(text, zero, 3), "");
    std::size_t last = 21;
    EXPECT_EQ(takeField(text, last, 10, false), "  "); // cut at the end
}

// The four expected results: isNumber, isNumber with blanks allowed, isDigits and isDigits with
// blanks allowed.
struct CheckCase {
    std::string text;
    bool number, numberBlanks, digits, digitsBlanks;
};

class NumberChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(NumberChecks, AcceptAndReject) {
    const auto& c = GetParam();
    EXPECT_EQ(isNumber(c.text), c.number) << '"' << c.text << '"';
    EXPECT_EQ(isNumber(c.text, true), c.numberBlanks) << '"' << c.text << '"';
    EXPECT_EQ(isDigits(c.text), c.digits) << '"' << c.text << '"';
    EXPECT_EQ(isDigits(c.text, true), c.digitsBlanks) << '"' << c.text << '"';
}

// From the cases: isNumber needs a digit, and '-', '+', '.' and ',' may each occur once anywhere,
// so "1-2", "5-" and "-+5" pass while "--5" fails. The blanks flag also passes blank-only and
// empty text for isNumber. isDigits accepts only 0-9; with the flag, blanks pass too, but empty
// text still fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberChecks,
    ::testing::Values(
        // text             number blanks digits digitsBlanks
        CheckCase{"00042", true, true, true, true}, CheckCase{"", false, true, false, false},
        CheckCase{"   ", false, true, false, true}, CheckCase{" 42 ", true, true, false, true},
        CheckCase{"4 2", false, true, false, true}, CheckCase{"-5", true, true, false, false},
        CheckCase{"+5", true, true, false, false}, CheckCase{"1.5", true, true, false, false},
        CheckCase{"1,5", true, true, false, false}, CheckCase{"1-2", true, true, false, false},
        CheckCase{"5-", true, true, false, false}, CheckCase{"-", false, false, false, false},
        CheckCase{".", false, false, false, false}, CheckCase{",", false, false, false, false},
        CheckCase{"+", false, false, false, false}, CheckCase{" + ", false, false, false, false},
        CheckCase{"--5", false, false, false, false}, CheckCase{"1..5", false, false, false, false},
        CheckCase{"1,,5", false, false, false, false}, CheckCase{"++5", false, false, false, false},
        CheckCase{"-+5", true, true, false, false}, CheckCase{"12a", false, false, false, false},
        CheckCase{"0x1F", false, false, false, false}));

// Only 0-9 and upper-case A-F pass, empty text fails, and blanks are not skipped.
TEST(IsHex, UpperCaseOnly) {
    EXPECT_TRUE(isHex("00FF00"));
    EXPECT_TRUE(isHex("0123456789ABCDEF"));
    EXPECT_FALSE(isHex("00ff00"));
    EXPECT_FALSE(isHex(""));
    EXPECT_FALSE(isHex("00FG00"));
    EXPECT_FALSE(isHex(" 0F"));
}

// Surrounding blanks and one leading sign are accepted; a second sign, a fraction or a value
// beyond the integer range throws, and toIntOr returns its fallback for the same inputs.
TEST(ToInt, IntegersOnly) {
    EXPECT_EQ(toInt("42"), 42);
    EXPECT_EQ(toInt(" -42 "), -42);
    EXPECT_EQ(toInt("+42"), 42);
    EXPECT_EQ(toInt("007"), 7);
    for (const char* t : {"", " ", "1.5", "1-2", "+-5", "-+5", "--5", "12a", "99999999999999999999"})
        EXPECT_THROW(toInt(t), ConversionError) << t;
    EXPECT_EQ(toIntOr("1.5", -1), -1);
    EXPECT_EQ(toIntOr(" 17", -1), 17);
}

TEST(LastPos, LastOccurrence) {
    // In "C:\a\b" the backslashes stand at positions 3 and 5, so the last is 5.
    EXPECT_EQ(lastPos("\\", "C:\\a\\b"), 5u);
    EXPECT_EQ(lastPos("aa", "aaa"), 2u); // overlapping occurrences count
    EXPECT_EQ(lastPos("x", "abc"), 0u);
    EXPECT_EQ(lastPos("", "abc"), 0u);
    EXPECT_EQ(lastPos("abcd", "abc"), 0u);
    EXPECT_EQ(lastPos("abc", "abc"), 1u);
}

TEST(AllPositions, FindsOverlappingOccurrences) {
    EXPECT_EQ(allPositions("aa", "aaaa"), (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(allPositions(";", "a;b;;c"), (std::vector<std::size_t>{2, 4, 5}));
    EXPECT_TRUE(allPositions("x", "abc").empty());
    EXPECT_TRUE(allPositions("", "abc").empty());
}

struct SplitCase {
    std::string delimiter, text;
    std::vector<std::string> items;
};

class SplitText : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitText, PiecesAndOneTrailingEmptyItem) {
    const auto& c = GetParam();
    EXPECT_EQ(splitText(c.delimiter, c.text), c.items);
}

// Every result ends with one empty item, and a delimiter at the end adds no second one, so "a;b"
// and "a;b;" both give a, b and "".
INSTANTIATE_TEST_SUITE_P(Cases, SplitText,
                         ::testing::Values(SplitCase{";", "", {""}}, SplitCase{";", "a;b", {"a", "b", ""}},
                                           SplitCase{";", "a;b;", {"a", "b", ""}},
                                           SplitCase{";", "a;;b", {"a", "", "b", ""}},
                                           SplitCase{";", ";a", {"", "a", ""}}, SplitCase{";", ";", {"", ""}},
                                           SplitCase{";", "abc", {"abc", ""}},
                                           SplitCase{"<>", "a<>b<>c", {"a", "b", "c", ""}},
                                           SplitCase{"<>", "a<b", {"a<b", ""}}));

// Groups of three are marked with '.' from the right. Without the flag, leading zeros stay and are
// grouped as well. With the flag the text must be an integer, so "1-2" and "" throw, leading zeros
// go and the minus stays outside the groups.
TEST(FormatThousands, GroupsOfThree) {
    EXPECT_EQ(formatThousands("1000"), "1.000");
    EXPECT_EQ(formatThousands("999"), "999");
    EXPECT_EQ(formatThousands("1234567"), "1.234.567");
    EXPECT_EQ(formatThousands(""), "");
    EXPECT_EQ(formatThousands("0001234"), "0.001.234");
    EXPECT_EQ(formatThousands("0001234", true), "1.234");
    EXPECT_EQ(formatThousands("-123", true), "-123");
    EXPECT_EQ(formatThousands("-1234", true), "-1.234");
    EXPECT_THROW(formatThousands("1-2", true), ConversionError);
    EXPECT_THROW(formatThousands("", true), ConversionError);
}

TEST(ToHex, UpperCasePairs) {
    // The explicit length keeps the NUL byte; each byte becomes two upper-case hex digits.
    EXPECT_EQ(toHex(std::string("\x00\x0F\xA5 ", 4)), "000FA520");
    EXPECT_EQ(toHex(""), "");
}

TEST(SortStrings, AscendingByteOrderOfTheFirstCount) {
    std::vector<std::string> v{"b", "\xC3\x98", "B", "a", "z", "A"};
    // Only the first four entries are sorted by byte value, upper-case before lower-case before
    // the two-byte character; "z" and "A" stay where they were.
    sortStrings(v, 4);
    EXPECT_EQ(v, (std::vector<std::string>{"B", "a", "b", "\xC3\x98", "z", "A"}));
    sortStrings(v, 100); // a count beyond the list sorts the whole list
    EXPECT_EQ(v, (std::vector<std::string>{"A", "B", "a", "b", "z", "\xC3\x98"}));
}

TEST(SafeName, ReplacesPerCharacter) {
    // The two-byte character after "$e" becomes one '-', so replacement is per character, while
    // the two-byte letter in the next case is kept.
    EXPECT_EQ(safeName("a b/c\\d$e\xC2\xA3"
                       "f@g?h"),
              "a-b-c-d-e-f-g-h");
    EXPECT_EQ(safeName("\xC3\x98ystein"), "\xC3\x98ystein");
    EXPECT_EQ(safeFileName("a/b\\c?d*e f"), "a_b_c_d_e f");
    // A name must not address the folder itself or its parent.
    EXPECT_EQ(safeName(".."), "--");
    EXPECT_EQ(safeName("."), "-");
    EXPECT_EQ(safeName("..."), "...");
    EXPECT_EQ(safeFileName(".."), "__");
    EXPECT_EQ(safeFileName("../x"), ".._x");
}

} // namespace

TEST(EscapeControls, ControlCharactersAreWrittenVisibly) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"plain text, \xC3\xB8 and \\ stay", "plain text, \xC3\xB8 and \\ stay"},
        {"USER1\n01.01.2024 00:00:00 000 ***ERROR forged", "USER1\\n01.01.2024 00:00:00 000 ***ERROR forged"},
        {"a\r\nb\tc", "a\\r\\nb\\tc"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7f", "del\\x7f"},
        {"c1 \xC2\x9B"
         "31m",
         "c1 \\u009b31m"}, // CSI as a UTF-8 character
        {"nbsp \xC2\xA0", "nbsp \xC2\xA0"},
        {"\xC2", "\xC2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rr::escapeControls(c.in), c.out) << c.in;
}
