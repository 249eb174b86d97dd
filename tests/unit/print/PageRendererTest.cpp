/*
 * Drives PageRenderer over a RecordingDocument and checks the recorded text, line, rectangle and
 * picture operations, with their pixel positions, fonts and colours, for plain lines and markup
 * lines. The fixture builds the renderer lazily on first use, so each test sets header fields
 * first, and begin() runs once per renderer. The first character of every line is its carriage
 * control: a blank keeps the page and '1' starts a new one. The recording canvas makes each
 * character 50 pixels wide at 10 points, and the expected x positions rely on that.
 */
#include <gtest/gtest.h>

#include "RecordingCanvas.h"
#include "common/ConversionError.h"
#include "print/MarkupTags.h"
#include "print/PageRenderer.h"
#include "support/AppTempHome.h"

namespace rr::print::test {
namespace {

// A4 at 600 dpi (8.25 x 11.7 inches): every markup scale is 2.0.
class PageRendererTest : public ::testing::Test {
protected:
    PageRendererTest() {
        doc.size = PageSize{4950, 7020};
        header.orientation = "P";
        header.fontName = "Arial";
        header.fontSize = 10;
        header.lineHeight = 100;
        header.printerName = "LASER1";
        header.orderText = "0000004711";
        header.jobNumberValue = 12;
    }
    // Built on the first call so a test can change header and doc before it. The lambda collects
    // the renderer's outgoing report lines in sent.
    PageRenderer& renderer() {
        if (!renderer_) {
            renderer_ = std::make_unique<PageRenderer>(
                RenderContext{doc, header, block, cache, last, home.path(), "15.12.2026",
                              [this](const std::string& l) { sent.push_back(l); }});
            renderer_->begin();
        }
        return *renderer_;
    }
    std::vector<CanvasOp> texts() { return doc.recording().texts(); }
    // Returns the first text operation with exactly this text, copied into found_. The pointer
    // always points at found_, so the next call overwrites what it showed.
    const CanvasOp* text(const std::string& t) {
        for (const auto& op : doc.recording().ops)
            if (op.kind == CanvasOp::Text && op.text == t) {
                found_ = op;
                return &found_;
            }
        return nullptr;
    }

    rr::test::AppTempHome home;
    RecordingDocument doc;
    TPrintPCLInfoRec header;
    TPrintPCLControlBlockType block;
    FakePictureSource pictures;
    ImageCache cache{pictures};
    TextPosition last;
    std::vector<std::string> sent;
    std::unique_ptr<PageRenderer> renderer_;
    CanvasOp found_;
};

TEST_F(PageRendererTest, PlainBoldTagsTakeNoRoom) {
    // Margins are halved like positions: 1200 gives x 600, and a top margin of 600 adds 300 to the
    // first line's 100.
    header.leftMargin = 1200; // one inch: 600 pixels
    header.topMargin = 600;
    renderer().printNormal(" Sum <b>Total</b> end");
    ASSERT_NE(text("Sum "), nullptr);
    EXPECT_EQ(found_.x1, 600);
    EXPECT_EQ(found_.y1, 100 + 300);
    EXPECT_FALSE(found_.font.bold);
    ASSERT_NE(text("Total"), nullptr);
    // Tags take no width. "Sum " is 4 characters of 50 pixels, so Total starts 200 pixels on, and
    // " end" starts after 9 characters.
    EXPECT_EQ(found_.x1, 600 + 4 * 50);
    EXPECT_TRUE(found_.font.bold);
    ASSERT_NE(text(" end"), nullptr);
    EXPECT_EQ(found_.x1, 600 + 9 * 50);
    EXPECT_FALSE(found_.font.bold);
}

TEST_F(PageRendererTest, PlainLinesBreakPagesAfterLinesPerPage) {
    header.linesPerPage = 48;
    // 97 lines at 48 per page: 48 on page 1, 48 on page 2, and the last one alone on page 3.
    for (int i = 1; i <= 97; ++i)
        renderer().printNormal(" line " + std::to_string(i));
    EXPECT_EQ(text("line 48")->page, 1);
    EXPECT_EQ(text("line 49")->page, 2);
    EXPECT_EQ(found_.y1, 100); // the first line of a page
    EXPECT_EQ(text("line 96")->page, 2);
    EXPECT_EQ(text("line 97")->page, 3);
    EXPECT_EQ(block.pageLines, 1);
}

TEST_F(PageRendererTest, AFirstLineNewPageMakesNoEmptyPage) {
    // A '1' on the very first line opens no new page; on the second line it does.
    renderer().printNormal("1first");
    renderer().printNormal("1second");
    EXPECT_EQ(text("first")->page, 1);
    EXPECT_EQ(text("second")->page, 2);
    doc.recording().ops.clear();
    renderer_.reset();
    header.markup = true;
    // A new renderer over the cleared recording. In markup mode too, the first line's '1' records
    // no NewPage.
    renderer().printMarkup("1<pos=0>first");
    EXPECT_TRUE(doc.recording().of(CanvasOp::NewPage).empty());
}

TEST_F(PageRendererTest, PlainBarcodeSitsOnTheLineAndTheBaseFontReturns) {
    header.leftMargin = 1200;
    renderer().printNormal(" <b>No</b> <barcode>4711</barcode> after");
    const auto lines = doc.recording().of(CanvasOp::Line);
    ASSERT_FALSE(lines.empty());
    // Module width is the horizontal resolution / 100; the first bar module at x + w.
    EXPECT_EQ(lines[0].penWidth, 6);
    // The bars begin one module after "No" and a blank, and run down the line from 100 to 200.
    const int start = 600 + 2 * 50 + 50; // "No" and a blank
    EXPECT_EQ(lines[0].x1, start + 6);
    EXPECT_EQ(lines[0].y1, 100);
    EXPECT_EQ(lines[0].y2, 200);
    const int modules = 11 * 6 + 13; // Start B, 4 digits, check symbol, Stop
    ASSERT_NE(text(" after"), nullptr);
    // 79 modules of 6 pixels: the text after the barcode starts 474 pixels on, back in the base
    // font, not bold.
    EXPECT_EQ(found_.x1, start + modules * 6);
    EXPECT_FALSE(found_.font.bold);
}

TEST_F(PageRendererTest, MarkupPositionsAreInchesOfTheA4Frame) {
    header.markup = true;
    renderer().printMarkup(" <pos=1200><posy=1200>X");
    ASSERT_NE(text("X"), nullptr);
    // Markup positions are pixels times 2.0, so pos 1200 is x 600 and posy 1200 is y 600.
    EXPECT_EQ(found_.x1, 600);
    EXPECT_EQ(found_.y1, 600);
    // Landscape: 11.7 inches across.
    header.orientation = "L";
    // Landscape swaps the page size. 7020 pixels across 11.7 inches still gives a scale of 2.0.
    doc.size = PageSize{7020, 4950};
    PageRenderer landscape(RenderContext{doc, header, block, cache, last, home.path(), "", {}});
    EXPECT_DOUBLE_EQ(landscape.horizontalScale(), 2.0);
    EXPECT_DOUBLE_EQ(landscape.verticalScale(), 2.0);
    // No page size: the fixed scales.
    doc.size.reset();
    header.orientation = "P";
    PageRenderer fixed(RenderContext{doc, header, block, cache, last, home.path(), "", {}});
    EXPECT_DOUBLE_EQ(fixed.horizontalScale(), 2.9495798319327733);
}

TEST_F(PageRendererTest, RightAlignmentEndsAtThePositionAndLastsOnePiece) {
    header.markup = true;
    renderer().printMarkup(" <align=R><pos=9900>12,50<pos=0>next");
    ASSERT_NE(text("12,50"), nullptr);
    // Right aligned at pos 9900, which is x 4950: the 5 characters of 50 pixels start at 4700.
    EXPECT_EQ(found_.x1 + 5 * 50, 4950); // 8.25 inch
    ASSERT_NE(text("next"), nullptr);
    // The next piece after a new <pos> is left aligned again, at 0.
    EXPECT_EQ(found_.x1, 0);
}

TEST_F(PageRendererTest, BoxInYellowWithABlackOutlineAndCapitalTags) {
    header.markup = true;
    // The pen width 12 is halved to 6 like the positions. The last two fields are the outline
    // colour and the fill colour.
    renderer().printMarkup(" <box 0 0 1200 600 12 000000 FFFF00><B>bold<i>plain");
    const auto rects = doc.recording().of(CanvasOp::Rect);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].x1, 0);
    EXPECT_EQ(rects[0].y1, 0);
    EXPECT_EQ(rects[0].x2, 600); // one inch
    EXPECT_EQ(rects[0].y2, 300); // half an inch
    EXPECT_EQ(rects[0].penColor, rgb(0, 0, 0));
    EXPECT_EQ(rects[0].penWidth, 6);
    EXPECT_EQ(rects[0].brushColor, rgb(255, 255, 0));
    EXPECT_TRUE(rects[0].brushSolid);
    ASSERT_NE(text("bold"), nullptr);
    EXPECT_TRUE(found_.font.bold);
    EXPECT_EQ(found_.brushColor, rgb(255, 255, 255)); // the text background stays solid, white
    EXPECT_TRUE(found_.brushSolid);
    ASSERT_NE(text("plain"), nullptr);
    // After <i> the piece is italic and no longer bold.
    EXPECT_FALSE(found_.font.bold);
    EXPECT_TRUE(found_.font.italic);
}

TEST_F(PageRendererTest, BackgroundImagesAlternateUntilAFrameTag) {
    header.markup = true;
    header.imageWidth = 1200;
    header.imageHeight = 1200;
    header.image1File = rr::test::AppTempHome::writeFile(home.path() / "bg1", "x").string();
    header.image2File = rr::test::AppTempHome::writeFile(home.path() / "bg2", "x").string();
    // Page one draws image 1 and page two draws image 2. The frame tag on page two stops
    // background images for pages three and four.
    renderer().printMarkup(" <pos=0>page one");
    renderer().printMarkup("1<pos=0>page two<type frame>");
    renderer().printMarkup("1<pos=0>page three");
    renderer().printMarkup("1<pos=0>page four");
    std::vector<std::pair<int, std::string>> drawn;
    for (const auto& op : doc.recording().of(CanvasOp::Picture))
        drawn.emplace_back(op.page, op.text);
    EXPECT_EQ(drawn, (std::vector<std::pair<int, std::string>>{{1, "bg1"}, {2, "bg2"}}));
    // The image width of 1200 markup units is drawn 600 pixels wide.
    EXPECT_EQ(doc.recording().of(CanvasOp::Picture)[0].x2, 600);
    // Each of the two files is loaded once and then taken from the cache.
    EXPECT_EQ(pictures.loads, 2); // kept in the cache
}

TEST_F(PageRendererTest, FourPagesWithTwoImages) {
    header.image1File = rr::test::AppTempHome::writeFile(home.path() / "bg1", "x").string();
    header.image2File = rr::test::AppTempHome::writeFile(home.path() / "bg2", "x").string();
    for (int p = 1; p <= 4; ++p)
        renderer().printNormal("1page");
    std::vector<std::string> names;
    for (const auto& op : doc.recording().of(CanvasOp::Picture))
        names.push_back(op.text);
    // In plain mode the two images alternate page by page, starting with image 1.
    EXPECT_EQ(names, (std::vector<std::string>{"bg1", "bg2", "bg1", "bg2"}));
}

TEST_F(PageRendererTest, MissingBackgroundIsReportedAndThePageGoesOn) {
    header.image1File = (home.path() / "missing").string();
    renderer().printNormal(" text");
    ASSERT_EQ(sent.size(), 1u);
    // The report names the printer, the file, the order text and the job number 12 padded to ten
    // digits.
    EXPECT_EQ(sent[0], "WRITELOGX WN     (PCL) cannot load image file LASER1 (" + header.image1File +
                           ") 0000004711-0000000012");
    EXPECT_NE(text("text"), nullptr);
}

TEST_F(PageRendererTest, ImagesDummyAndMissingAndOutsideTheCache) {
    header.markup = true;
    rr::test::AppTempHome::writeFile(home.path() / "logo.png", "x");
    renderer().printMarkup(
        " <img 0 0 1200 1200 ((dummyimg))><img 0 0 10 10 logo.png><img 0 0 10 10 nothere.png>"
        "<img 0 0 10 10 ../logo.png>");
    std::vector<std::string> names;
    for (const auto& op : doc.recording().of(CanvasOp::Picture))
        names.push_back(op.text);
    // The dummy name is drawn with no file. A file missing from the cache and a name leading out
    // of it are both skipped without a picture.
    EXPECT_EQ(names, (std::vector<std::string>{"((dummyimg))", "logo.png"}));
}

TEST_F(PageRendererTest, AMarkupNumberThatIsNoNumberFailsTheAttempt) {
    header.markup = true;
    // A non-numeric position and a box with too few numbers both throw out of printMarkup.
    EXPECT_THROW(renderer().printMarkup(" <pos=abc>x"), ConversionError);
    EXPECT_THROW(renderer().printMarkup(" <box 1 2 3>x"), ConversionError);
}

TEST_F(PageRendererTest, OnlyTheFirst200TagsAreTaken) {
    std::string line = " ";
    for (int i = 1; i <= 250; ++i)
        line += "<pos=0>t" + std::to_string(i);
    // Tags are split from the line after its control character.
    EXPECT_EQ(MarkupTags::split(line.substr(1)).size(), 200u);
    header.markup = true;
    renderer().printMarkup(line);
    EXPECT_NE(text("t200"), nullptr);
    EXPECT_EQ(text("t201"), nullptr);
    // Each drawn piece is one text operation, so 200 tags give 200.
    EXPECT_EQ(texts().size(), 200u);
    // Text before the first tag is not drawn; a line without tags draws nothing.
    doc.recording().ops.clear();
    renderer().printMarkup(" before<pos=0>after");
    renderer().printMarkup(" no tags at all");
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0].text, "after");
}

TEST_F(PageRendererTest, MarkupBarcodesInBothSizingModes) {
    header.markup = true;
    renderer().printMarkup(" <pos=1200><posy=600><barcode 120>4711</barcode>");
    auto lines = doc.recording().of(CanvasOp::Line);
    ASSERT_FALSE(lines.empty());
    // An explicit barcode size of 120 gives modules of 10 pixels. The bars start one module after
    // x 600, and posy 600 is halved to 300.
    EXPECT_EQ(lines[0].penWidth, 10); // 120 / 12
    EXPECT_EQ(lines[0].x1, 600 + 10);
    EXPECT_EQ(lines[0].y1, 300);
    EXPECT_EQ(lines[0].y2, 300 + 60); // 6 x the font size
    ASSERT_NE(text("4711"), nullptr);
    // The barcode's text is drawn at 7 points.
    EXPECT_EQ(found_.font.size, 7);
    // Size 0: at the last text position, module width from the text width.
    doc.recording().ops.clear();
    renderer().printMarkup(" <font size=10><pos=100><posy=200>Label<barcode>123</barcode>");
    lines = doc.recording().of(CanvasOp::Line);
    ASSERT_FALSE(lines.empty());
    // "123" is 150 pixels wide at 10 points: bar size 30, module width 2.
    EXPECT_EQ(lines[0].penWidth, 2);
    // "Label" starts at 100 halved, which is 50, and is 250 pixels wide. The bars begin one module
    // of 2 after it, on y 100.
    EXPECT_EQ(lines[0].x1, 50 + 250 + 2);
    EXPECT_EQ(lines[0].y1, 100);
    EXPECT_EQ(lines[0].y2, 100 + 90);
}

TEST_F(PageRendererTest, DateColoursAndBackground) {
    header.markup = true;
    renderer().printMarkup(
        " <font color=FF0000><font background=00FF00><date01><font background=XXXXXX>clear");
    // <date01> draws the date string passed in the render context, in the current colour and
    // background.
    ASSERT_NE(text("15.12.2026"), nullptr);
    EXPECT_EQ(found_.font.color, rgb(255, 0, 0));
    EXPECT_TRUE(found_.brushSolid);
    EXPECT_EQ(found_.brushColor, rgb(0, 255, 0));
    ASSERT_NE(text("clear"), nullptr);
    // A background that is not a hex colour turns the solid background off.
    EXPECT_FALSE(found_.brushSolid);
}

} // namespace
} // namespace rr::print::test
