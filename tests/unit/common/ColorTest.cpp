/*
 * Tests the hex text forms of rr::Color. hexToColor reads upper-case digit pairs as red, green and
 * blue, with red stored in the lowest byte. parseColor accepts that text with or without a leading
 * # and returns a fallback otherwise. colorToHex writes the same order back.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/Color.h"

using namespace rr;

namespace {

// One hexToColor input and the Color it must give.
struct HexCase {
    std::string text;
    Color expected;
};

class HexToColor : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexToColor, ReadsRedGreenBlue) {
    EXPECT_EQ(hexToColor(GetParam().text), GetParam().expected);
}

// "123456" yielding 0x563412 shows the first pair lands in the lowest byte. Short text is padded
// on the left with zeros, and digits past the sixth are ignored.
INSTANTIATE_TEST_SUITE_P(Cases, HexToColor,
                         ::testing::Values(HexCase{"FF0000", rgb(255, 0, 0)},
                                           HexCase{"00FF00", rgb(0, 255, 0)},
                                           HexCase{"0000FF", rgb(0, 0, 255)}, HexCase{"123456", 0x563412},
                                           HexCase{"FF", rgb(0, 0, 255)}, // left-padded to 0000FF
                                           HexCase{"", rgb(0, 0, 0)},     // 000000
                                           HexCase{"ABCDEF99", rgb(0xAB, 0xCD, 0xEF)}, // first six only
                                           HexCase{"00ff00", 0x123456}, // lower case is invalid
                                           HexCase{"GG0000", 0x123456}, HexCase{"#00FF0", 0x123456}));

// Only six upper-case digits with at most one leading # are read. Four digits, a doubled #, lower
// case, empty text or a leading letter all give the fallback.
TEST(ParseColor, HashFormAndFallback) {
    const Color fallback = rgb(1, 2, 3);
    EXPECT_EQ(parseColor("#00FF00", fallback), rgb(0, 255, 0));
    EXPECT_EQ(parseColor("00FF00", fallback), rgb(0, 255, 0));
    EXPECT_EQ(parseColor("#00ff00", fallback), fallback);
    EXPECT_EQ(parseColor("FF00", fallback), fallback);
    EXPECT_EQ(parseColor("#FF00", fallback), fallback);
    EXPECT_EQ(parseColor("##00FF00", fallback), fallback);
    EXPECT_EQ(parseColor("", fallback), fallback);
    EXPECT_EQ(parseColor("X00FF00", fallback), fallback);
}

// rgb(0,128,0) printing as 008000 shows upper-case red, green, blue pairs. Each listed colour must
// survive colorToHex followed by hexToColor.
TEST(ColorToHex, RedGreenBlueOrderAndRoundTrip) {
    EXPECT_EQ(colorToHex(rgb(0, 128, 0)), "008000");
    EXPECT_EQ(colorToHex(0x123456), "563412");
    for (const Color c : {rgb(0, 0, 0), rgb(255, 255, 255), rgb(1, 2, 3), rgb(0xAB, 0x0C, 0xF0)})
        EXPECT_EQ(hexToColor(colorToHex(c)), c);
}

} // namespace
