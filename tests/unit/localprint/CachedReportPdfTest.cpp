/*
 * Tests the conversion of a cached report text file into a PDF: the choice of output name, the
 * record text taken from each line, and the pages, sizes, text placement, letters, tag removal,
 * row stripes, cancelling and failures of write. Written PDFs are inspected through pdfcheck
 * helpers, which rely on poppler-utils and qpdf; the fixture skips its tests when these are
 * missing. Each make call writes the text to report.txt, converts it into a new numbered out file,
 * keeps the Result for the test and checks the PDF's structure with qpdf.
 */
#include "localprint/CachedReportPdf.h"

#include <gtest/gtest.h>

#include <fstream>

#include "PdfProbe.h"
#include "TempFolder.h"

namespace rr::localprint {
namespace {

using pdfcheck::TempFolder;

// A header record that names ";" as the delimiter: "PRFX" at 16-19, ";" at 23.
std::string prfxHeader() {
    return std::string(15, 'H') + "PRFX" + "abc" + ";" + std::string(30, ' ');
}

class CachedReportPdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pdfcheck::haveProbes()) GTEST_SKIP() << "poppler-utils or qpdf missing";
    }
    std::filesystem::path make(const std::string& text, CachedReportPdf::Options options = {}) {
        const auto in = tmp.write("report.txt", text);
        // The counter gives each make call in a test its own output file, so one test can compare
        // two conversions.
        const auto out = tmp.path() / ("out" + std::to_string(++n) + ".pdf");
        result = CachedReportPdf::write(in, out, options);
        EXPECT_TRUE(pdfcheck::qpdfCheck(out)) << out;
        return out;
    }
    TempFolder tmp;
    CachedReportPdf::Result result;
    int n = 0;
};

TEST(CachedReportPdfName, TaskNameStaysInTheFolderAndTakesTheNextFreeNumber) {
    TempFolder tmp;
    // Slashes, the backslash, the question mark and the asterisk each become an underscore, and
    // the dots stay inside one name, so the path remains in the folder; an existing file pushes
    // the name to -1 and then -2.
    const auto first = CachedReportPdf::outputPath(tmp.path(), "SALES/../Q1?*\\x");
    EXPECT_EQ(first, tmp.path() / "SALES_.._Q1___x.pdf");
    std::ofstream(first) << "x";
    const auto second = CachedReportPdf::outputPath(tmp.path(), "SALES/../Q1?*\\x");
    EXPECT_EQ(second, tmp.path() / "SALES_.._Q1___x-1.pdf");
    std::ofstream(second) << "x";
    EXPECT_EQ(CachedReportPdf::outputPath(tmp.path(), "SALES/../Q1?*\\x"),
              tmp.path() / "SALES_.._Q1___x-2.pdf");
}

TEST(CachedReportPdfRecord, CarriageControlAndTextOfALine) {
    struct Case {
        const char* line;
        char delimiter;
        std::string record;
    };
    // Delimited lines take the third field as carriage control and the fourth as text: an empty
    // control becomes a blank, and so does a two-character one; a line without three delimiters is
    // taken whole.
    const Case cases[] = {
        {"0001|A|1|page head", '|', "1page head"},         {"0001|A||no control", '|', " no control"},
        {"0001|A|12|two wide", '|', " two wide"},          {"1plain line", '|', "1plain line"},
        {"only|one delimiter", '|', "only|one delimiter"}, {"a;b;-;semi|colon", ';', "-semi|colon"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CachedReportPdf::recordText(c.line, c.delimiter), c.record) << c.line;
    const std::string longLine = "x|y|1|" + std::string(250, 'z');
    // The text after the control is cut to 199 characters, making a record of 200.
    EXPECT_EQ(CachedReportPdf::recordText(longLine, '|'), "1" + std::string(199, 'z'));
}

TEST_F(CachedReportPdfTest, PagesStartAtCarriageControlOneFromTheThirdLine) {
    // Records first and second both carry 1 yet share page 1, while fourth and fifth each open a
    // page, giving three; the CRLF ending is removed, and | stays in the text because the header
    // names ; as the delimiter.
    const auto pdf = make(prfxHeader() + "\n"
                                         "a;b;1;first|line\r\n"
                                         "a;b;1;second\n"
                                         "a;b; ;third\n"
                                         "\n"
                                         "a;b;1;fourth\n"
                                         "a;b;1;fifth\n");
    ASSERT_EQ(pdfcheck::pageCount(pdf), 3);
    EXPECT_EQ(result.pages, 3);
    const std::string p1 = pdfcheck::pageText(pdf, 1);
    EXPECT_NE(p1.find("first|line"), std::string::npos);
    EXPECT_NE(p1.find("second"), std::string::npos);
    EXPECT_NE(p1.find("third"), std::string::npos);
    EXPECT_EQ(p1.find("fourth"), std::string::npos);
    EXPECT_NE(pdfcheck::pageText(pdf, 2).find("fourth"), std::string::npos);
    EXPECT_NE(pdfcheck::pageText(pdf, 3).find("fifth"), std::string::npos);
}

TEST_F(CachedReportPdfTest, FileWithoutHeaderDelimiterTakesItsOwn) {
    // Line 2 begins with digits followed by ";": the file's delimiter.
    const auto pdf = make("plain header\n001;x;1;Hello\n001;x; ;World\n");
    EXPECT_EQ(pdfcheck::pageCount(pdf), 1);
    const std::string text = pdfcheck::pageText(pdf, 1);
    EXPECT_NE(text.find("Hello"), std::string::npos);
    EXPECT_EQ(text.find("001;x"), std::string::npos);
}

TEST_F(CachedReportPdfTest, PageSizeAndTextPlaceFollowTheOrientation) {
    struct Case {
        char orientation;
        const char* size;
    };
    // P gives a portrait page of 595 by 842 points; L and a blank both give landscape.
    for (const Case c : {Case{'P', "595 x 842"}, Case{'L', "842 x 595"}, Case{' ', "842 x 595"}}) {
        CachedReportPdf::Options o;
        o.orientation = c.orientation;
        const auto pdf = make("h\n1Alpha\n Beta\n Gamma\n", o);
        EXPECT_EQ(pdfcheck::pageSize(pdf, 1), c.size);
        const auto words = pdfcheck::words(pdf, 1);
        ASSERT_EQ(words.size(), 3u);
        EXPECT_EQ(words[0].text, "Alpha");
        EXPECT_NEAR(words[0].xMin, 10, 0.2);
        // Courier 10: the baseline 20 below the top edge lies inside the first word's box.
        EXPECT_LT(words[0].yMin, 20);
        EXPECT_GT(words[0].yMax, 20);
        EXPECT_LT(20 - words[0].yMin, 10);
        // Lines are 12 points apart, and text starts at x 10.
        EXPECT_NEAR(words[1].yMin - words[0].yMin, 12, 0.01);
        EXPECT_NEAR(words[2].yMin - words[1].yMin, 12, 0.01);
        // Courier: every character is 6 points wide at 10 points.
        EXPECT_NEAR(words[0].xMax - words[0].xMin, 30, 0.2);
    }
}

TEST_F(CachedReportPdfTest, NordicAndGermanLettersKeptOtherBytesMapped) {
    // Windows-1252: "Blåbærsyltetøy Grüße ÆØÅ", then a control byte and an undefined byte.
    const auto pdf = make("h\n Bl\xE5"
                          "b\xE6rsyltet\xF8y Gr\xFC\xDF"
                          "e \xC6\xD8\xC5\n A\x01"
                          "B\x81"
                          "C\n");
    const std::string text = pdfcheck::pageText(pdf, 1);
    EXPECT_NE(text.find("Blåbærsyltetøy Grüße ÆØÅ"), std::string::npos) << text;
    // The control byte is drawn as a blank and the undefined byte as a question mark, giving A
    // B?C.
    EXPECT_NE(text.find("A B?C"), std::string::npos) << text;
}

TEST_F(CachedReportPdfTest, MarkedUpReportLosesItsTags) {
    const std::string file = "h\n\n x|y|1|<HTML><body>\n x|y|1|<b>Bold</b> text\n x|y| |<i>more</i>\n";
    const auto plain = make(file);
    // The <HTML> record marks the file as marked up, and the tags are left out of the drawn text.
    EXPECT_TRUE(result.markedUp);
    const std::string text = pdfcheck::pageText(plain, 1);
    EXPECT_NE(text.find("Bold text"), std::string::npos) << text;
    EXPECT_EQ(text.find("body"), std::string::npos);

    CachedReportPdf::Options o;
    // A stripTags hook replaces the default removal; this one keeps the first character it
    // receives and puts HOOKED after it.
    o.stripTags = [](std::string_view line) { return std::string(1, line.front()) + "HOOKED"; };
    const auto hooked = make(file, o);
    EXPECT_NE(pdfcheck::pageText(hooked, 1).find("HOOKED"), std::string::npos);
}

TEST_F(CachedReportPdfTest, StripesOnEverySecondRowOnlyWithBackground) {
    const std::string file = "h\n Row1\n Row2\n Row3\n Row4\n";
    // Row k's band spans 9 above to 3 below its baseline, 20 + 12 (k - 1) below the top.
    struct Probe {
        int y;
        int gray;
    };
    CachedReportPdf::Options o;
    o.withBackground = true;
    o.orientation = 'P';
    const auto striped = make(file, o);
    // Row 1's band spans y 11 to 23 and row 2's spans 23 to 35, so y 22 falls in an unstriped row
    // and y 34 in a striped one; x 300 and 590 check across the 595-point width.
    for (const Probe p : {Probe{22, 255}, Probe{34, 216}, Probe{46, 255}, Probe{58, 216}}) {
        for (const int x : {300, 590}) {
            const auto px = pdfcheck::pixel(striped, 1, x, p.y);
            ASSERT_TRUE(px);
            EXPECT_EQ((*px)[0], p.gray) << "x " << x << " y " << p.y;
            EXPECT_EQ((*px)[2], p.gray);
        }
    }
    const auto plain = make(file);
    // Without withBackground, the same point in row 2 stays white.
    EXPECT_EQ((*pdfcheck::pixel(plain, 1, 300, 34))[0], 255);
}

TEST_F(CachedReportPdfTest, CancelledRunWritesNothing) {
    // The cancel flag is already set when write starts; the result reports the cancel and no PDF
    // is left behind.
    std::atomic<bool> cancel{true};
    CachedReportPdf::Options o;
    o.cancel = &cancel;
    const auto in = tmp.write("r.txt", "h\n1a\n");
    const auto r = CachedReportPdf::write(in, tmp.path() / "c.pdf", o);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "c.pdf"));
}

TEST(CachedReportPdfFailure, MissingFileIsReported) {
    TempFolder tmp;
    EXPECT_THROW(CachedReportPdf::write(tmp.path() / "none.txt", tmp.path() / "x.pdf", {}),
                 std::runtime_error);
}

// A folder that does not exist for the output throws std::runtime_error, just as a missing input
// does.
TEST(CachedReportPdfFailure, UnwritableTargetIsReportedNotPassedOver) {
    TempFolder tmp;
    const auto in = tmp.write("r.txt", "h\n1a\n");
    EXPECT_THROW(CachedReportPdf::write(in, tmp.path() / "no-such-folder" / "x.pdf", {}), std::runtime_error);
}

} // namespace
} // namespace rr::localprint
