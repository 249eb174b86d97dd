/*
 * Tests the Code 128 encoder from several sides: selected rows of its symbol table, its module
 * pattern compared with zint's dump, the check symbol and drawing geometry recorded on a
 * RecordingCanvas, a check sum too large for an int, and a round trip in which a drawn PNG is
 * decoded by zbarimg. The zint and zbarimg tests skip themselves when haveProgram cannot find the
 * program on PATH. The zbar test also needs the offscreen Gui application and a temporary home for
 * its image file.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "RecordingCanvas.h"
#include "TestPrograms.h"
#include "print/TztCode128.h"
#include "print/qt/QPainterCanvas.h"
#include "support/AppTempHome.h"

namespace rr::print::test {
namespace {

// A fresh encoder for each call, so data set by an earlier call cannot change the pattern.
std::string pattern(std::string_view data) {
    TztCode128 c;
    c.setDataText(data);
    return c.modulePattern();
}

// zint's modules of a Code 128 set B symbol, from its hexadecimal dump.
std::optional<std::string> zintPattern(const std::string& data, std::size_t modules) {
    // runCapture returns nothing when zint cannot start or exits with a non-zero status; the
    // caller then fails on ASSERT_TRUE.
    auto out = runCapture({"zint", "-b", "60", "--dump", "--data=" + data});
    if (!out) return std::nullopt;
    std::string bits;
    // Each hex digit becomes four module characters, highest bit first, for example 'D' (13) gives
    // "1101"; line breaks and other non-hex characters are skipped.
    for (char c : *out) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) continue;
        const int v = std::stoi(std::string(1, c), nullptr, 16);
        for (int b = 3; b >= 0; --b)
            bits += ((v >> b) & 1) ? '1' : '0';
    }
    // Hex digits come in groups of four bits, so a 46-module symbol arrives as at least 48 bits
    // and keeps only the first 46; a shorter dump is left as it is and fails the comparison.
    bits.resize(std::min(bits.size(), modules));
    return bits;
}

TEST(TztCode128, SymbolTableMatchesTheNamedPatterns) {
    TztCode128 c;
    // Only the first length entries of modules are read, which is how the 13-module Stop differs
    // from the 11-module symbols.
    auto bits = [&](int v) {
        const auto& s = c.table()[static_cast<std::size_t>(v)];
        std::string out;
        for (int j = 0; j < s.length; ++j)
            out += s.modules[static_cast<std::size_t>(j)] ? '1' : '0';
        return out;
    };
    EXPECT_EQ(c.table()[0].text, " ");
    EXPECT_EQ(bits(0), "11011001100");
    EXPECT_EQ(bits(1), "11001101100");
    EXPECT_EQ(c.table()[94].text, "~");
    EXPECT_EQ(bits(94), "10001011110");
    EXPECT_EQ(c.table()[104].text, "Start B");
    EXPECT_EQ(bits(104), "11010010000");
    EXPECT_EQ(c.table()[106].text, "Stop");
    EXPECT_EQ(bits(106), "1100011101011");
    EXPECT_EQ(c.find("Code C")->value, 99);
    EXPECT_EQ(c.find("\x7F"), nullptr);
}

TEST(TztCode128, ModulesEqualZintsForCodeSetB) {
    if (!haveProgram("zint")) GTEST_SKIP() << "zint is not installed";
    struct Case {
        std::string data;
        std::string zintData; // what zint gets: characters without a set B symbol are left out
    };
    // In the last case our encoder gets the accented text and skips the character, while zint gets
    // the text with the character already removed.
    const std::vector<Case> cases = {
        {"A", "A"},
        {"Hello World", "Hello World"},
        {"0123456789", "0123456789"},
        {"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"},
        {"order 4711-A", "order 4711-A"},
        {"Z\xC3\xBCrich", "Zrich"}, // one non-ASCII character (two UTF-8 bytes) draws nothing
    };
    for (const auto& c : cases) {
        const std::string ours = pattern(c.data);
        // Our pattern's length is passed so that zint's bits past the Stop symbol are cut before
        // comparing.
        const auto theirs = zintPattern(c.zintData, ours.size());
        ASSERT_TRUE(theirs.has_value()) << c.data;
        EXPECT_EQ(ours, *theirs) << c.data;
    }
}

TEST(TztCode128, CheckSymbolAndWidth) {
    TztCode128 c;
    RecordingCanvas canvas;
    c.setCanvas(&canvas);
    c.setDataText("A");
    // Check value is (104 + 33 × 1) mod 103 = 34, whose text is "B"; width is Start B 11 + "A" 11
    // + check 11 + Stop 13 = 46 modules, so paint returns 100 + 46 × 3 = 238.
    EXPECT_EQ(c.checkCode(), "B");
    EXPECT_EQ(c.paint(100, 50, 0, 3, 40), 100 + 46 * 3);
    // The first bar module of Start B is at start x + w; each module is one line of the bar height.
    const auto lines = canvas.of(CanvasOp::Line);
    ASSERT_EQ(lines.size(), 46u);
    EXPECT_EQ(lines[0].x1, 103);
    EXPECT_EQ(lines[0].y1, 50);
    EXPECT_EQ(lines[0].y2, 90);
    EXPECT_EQ(lines[0].penColor, rgb(0, 0, 0));
    // Start B is "11010010000": modules 0 and 1 are bars (black), module 2 is a space and is drawn
    // in white.
    EXPECT_EQ(lines[2].penColor, rgb(255, 255, 255));
    EXPECT_EQ(lines[0].penWidth, 3);
    // The text is centred under the bars.
    const auto texts = canvas.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "A");
    EXPECT_EQ(texts[0].x1, 100 + (46 * 3 - 50) / 2);
    // The text's top is the bars' bottom, 50 + 40 = 90; its x is 100 + (138 − 50) / 2 = 144.
    EXPECT_EQ(texts[0].y1, 90);

    c.setDataText("");
    // With no data the sum is the Start B value 104 alone, and 104 mod 103 = 1, the symbol "!".
    EXPECT_EQ(c.checkCode(), "!");
    EXPECT_EQ(pattern(""), "11010010000"
                           "11001101100"
                           "1100011101011");
    // A character without a symbol keeps the weights of the ones after it.
    c.setDataText("\xC3\xA9"
                  "AB");
    // "A" is weighted 1 and "B" 2 in both texts, so both give (104 + 33 + 2 × 34) mod 103 = 102.
    const std::string withAccent = c.checkCode();
    c.setDataText("AB");
    EXPECT_EQ(withAccent, c.checkCode());
    // Without a canvas nothing is drawn.
    TztCode128 none;
    none.setDataText("A");
    EXPECT_EQ(none.paint(7, 0, 0, 2, 10), 7);
    // A text size above 0 stays the canvas's font size.
    c.paint(0, 0, 7, 2, 10);
    EXPECT_EQ(canvas.font().size, 7);
}

// 20000 weights times values up to 89 sum to about 8.9 billion, above the 2^31 that an int holds.
TEST(TztCode128, ALongDataTextGetsTheCheckSymbolOfTheWholeSum) {
    // 20000 characters: the weighted sum passes what an int holds.
    std::string data;
    for (int i = 0; i < 20000; ++i)
        data += static_cast<char>('!' + i % 90);
    std::int64_t sum = 104;
    for (std::size_t k = 1; k <= data.size(); ++k)
        sum += static_cast<std::int64_t>(data[k - 1] - 32) * static_cast<std::int64_t>(k);
    TztCode128 c;
    c.setDataText(data);
    // find maps the check symbol's text back to its table row, giving its value to compare with
    // the 64-bit sum.
    const Tbar128* check = c.find(c.checkCode());
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->value, sum % 103);
}

TEST(TztCode128, DrawnBarcodeIsReadBackByZbar) {
    if (!haveProgram("zbarimg")) GTEST_SKIP() << "zbarimg is not installed";
    ensureGuiApp();
    rr::test::AppTempHome home;
    for (const std::string data :
         {"A", "Hello World", "0123456789", "order 4711-A", "!#$%&()*+,-./:;<=>?@[]^_{|}~"}) {
        TztCode128 code;
        code.setDataText(data);
        const int modules = static_cast<int>(code.modulePattern().size());
        const int w = 3;
        // 80 white pixels on each side leave the quiet zone the reader needs around the bars.
        QImage image(80 + modules * w + 80, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            QPainterCanvas canvas(painter);
            code.setCanvas(&canvas);
            EXPECT_EQ(code.paint(80, 20, 10, w, 120), 80 + modules * w);
        }
        const auto file = home.path() / "code.png";
        ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
        const auto out = runCapture({"zbarimg", "-q", "--raw", file.string()});
        ASSERT_TRUE(out.has_value()) << data;
        // With --raw and -q, zbarimg prints only the decoded data followed by one newline.
        EXPECT_EQ(*out, data + "\n");
    }
}

} // namespace
} // namespace rr::print::test
