/*
 * Draws the lines of one graphical print job onto a page document, either as plain lines led by a
 * carriage-control character or as markup lines. The constructor fixes the markup scales and
 * margins from the header and the page size. begin() then sets the base font, the line height and
 * the first picture, after which printLine is called for each line and starts new pages when a
 * control character, the line limit or a tag demands it. State carries the page number, line
 * positions, picture names and the first-line flag across calls. Markup numbers are divided by the
 * scales to become device pixels.
 */
#include "print/PageRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include "common/Charset.h"
#include "common/Color.h"
#include "common/Text.h"
#include "net/LogCommands.h"
#include "print/ImageFile.h"
#include "print/MarkupTags.h"
#include "print/TztCode128.h"

namespace rr::print {

namespace {

// Positions on a page, in device pixels: far beyond any page, yet the sum of two stays in an int,
// so that a markup number of any size moves a text off the page instead of overflowing.
constexpr std::int64_t kMaxCoordinate = std::int64_t{1} << 24;
// Font sizes (points) and barcode sizes (1/1200 inch) beyond any real print.
constexpr std::int64_t kMaxFontSize = 1000;
constexpr std::int64_t kMaxBarSize = 12000;

// Every position passed to the canvas goes through here, so e.g. 1e9 becomes 16777216.
int clampCoordinate(std::int64_t v) {
    return static_cast<int>(std::clamp(v, -kMaxCoordinate, kMaxCoordinate));
}

// NaN becomes 0. The clamp to ±1e15 keeps llround inside the long long range before the coordinate
// clamp; halves round away from zero, so 2.5 gives 3.
int roundInt(double v) {
    if (std::isnan(v)) return 0;
    return clampCoordinate(std::llround(std::clamp(v, -1e15, 1e15)));
}

// A markup number; a parameter that is no number raises ConversionError and fails the attempt.
std::int64_t markupNumber(std::string_view text) {
    return toInt(trim(text));
}

// The scales when the printer cannot tell its page size.
constexpr double kFixedLandscapeH = 2.0601614086573736, kFixedLandscapeV = 2.0798319327731094;
constexpr double kFixedPortraitH = 2.9495798319327733, kFixedPortraitV = 1.4526779163609684;

} // namespace

// firstLine keeps the first printed line from breaking the page. The picture names start as the
// header's and can be cleared by a "<type frame>" tag for the rest of the job.
struct PageRenderer::State {
    int pageNumber = 1;
    bool firstLine = true;
    int lineTop = 0;    // markup
    int lineNumber = 0; // plain lines on this page
    int lineHeight = 0;
    CanvasFont baseFont;
    std::string image1File, image2File;
    double hScale = 1.0, vScale = 1.0;
    int topMargin = 0, leftMargin = 0; // device pixels
};

PageRenderer::PageRenderer(RenderContext context)
    : ctx_(std::move(context)), state_(std::make_unique<State>()) {
    auto& s = *state_;
    const auto& h = ctx_.header;
    s.image1File = h.image1File;
    s.image2File = h.image2File;
    const auto size = ctx_.document.pageSize();
    // In landscape the width spans 11.7 inches and the height 8.25 inches. For example, a width of
    // 3508 pixels gives an hScale of 1200 / (3508 / 11.7), about 4.0, so a markup number of 1200
    // lands near pixel 300.
    if (h.orientation == "L") {
        if (size && size->width > 0 && size->height > 0) {
            s.hScale = 1200.0 / (size->width / 11.7);
            s.vScale = 1200.0 / (size->height / 8.25);
        } else {
            s.hScale = kFixedLandscapeH;
            s.vScale = kFixedLandscapeV;
        }
    } else if (h.orientation == "P") {
        if (size && size->width > 0 && size->height > 0) {
            s.hScale = 1200.0 / (size->width / 8.25);
            s.vScale = 1200.0 / (size->height / 11.7);
        } else {
            s.hScale = kFixedPortraitH;
            s.vScale = kFixedPortraitV;
        }
    }
    // The header margins are in 1/1200 inch; for example, a topMargin of 600 at 300 dpi gives 150
    // pixels.
    s.topMargin = roundInt(h.topMargin * static_cast<double>(ctx_.document.dpiY()) / 1200.0);
    s.leftMargin = roundInt(h.leftMargin * static_cast<double>(ctx_.document.dpiX()) / 1200.0);
}

PageRenderer::~PageRenderer() = default;

int PageRenderer::pageNumber() const {
    return state_->pageNumber;
}
double PageRenderer::horizontalScale() const {
    return state_->hScale;
}
double PageRenderer::verticalScale() const {
    return state_->vScale;
}
int PageRenderer::lineHeight() const {
    return state_->lineHeight;
}

// This must run before the first printLine, because both the plain and the markup path rely on the
// base font, the non-solid white brush and the line height set here.
void PageRenderer::begin() {
    auto& s = *state_;
    const auto& h = ctx_.header;
    Canvas& c = ctx_.document.canvas();
    s.baseFont = CanvasFont{};
    if (!h.fontName.empty()) s.baseFont.name = h.fontName;
    if (h.fontSize > 0) s.baseFont.size = h.fontSize;
    s.baseFont.bold = h.boldFont == "Y";
    s.baseFont.color = rgb(0, 0, 0);
    c.setFont(s.baseFont);
    c.setBrush(rgb(255, 255, 255), false);
    // A header lineHeight of 0 means the height of "I" in the base font is measured instead.
    s.lineHeight = h.lineHeight != 0 ? h.lineHeight : c.textHeight("I");
    // Only the first picture goes on page one; newPage chooses the picture for later pages.
    if (!s.image1File.empty()) printImage(s.image1File);
    ctx_.block.pageLines = 0;
}

void PageRenderer::printLine(const std::string& line) {
    if (ctx_.header.markup)
        printMarkup(line);
    else
        printNormal(line);
}

// Sends nothing when no sendNow callback is set. The message holds the prefix, the printer, the
// file in parentheses, the order text and the job number passed through zeroPad with width 10.
void PageRenderer::report(std::string_view prefix, const std::string& file) {
    if (!ctx_.sendNow) return;
    const auto& h = ctx_.header;
    ctx_.sendNow(std::string(prefix) + h.printerName + " (" + file + ") " + h.orderText + "-" +
                 zeroPad(h.jobNumberValue, 10));
}

void PageRenderer::printImage(const std::string& file) {
    const auto& h = ctx_.header;
    CanvasRect r;
    // Orientation "X" takes the image width and height as device pixels from (1,1). Other
    // orientations convert the 1/1200-inch header values with the dpi.
    if (h.orientation == "X") {
        r = CanvasRect{1, 1, h.imageWidth, h.imageHeight};
    } else {
        const double dx = ctx_.document.dpiX() / 1200.0, dy = ctx_.document.dpiY() / 1200.0;
        r.left = roundInt(h.imageLeft * dx);
        r.top = roundInt(h.imageTop * dy);
        r.right = r.left + roundInt(h.imageWidth * dx);
        r.bottom = r.top + roundInt(h.imageHeight * dy);
    }
    // A picture that cannot be loaded or drawn is reported and skipped, so the page still prints.
    const auto picture = ctx_.images.get(file);
    if (!picture) {
        report(net::LogCommands::kCannotLoadImage, file);
        return;
    }
    try {
        ctx_.document.canvas().stretchDraw(r, *picture);
    } catch (const std::exception&) {
        report(net::LogCommands::kCannotPrintImage, file);
    }
}

// Both the plain and the markup path use this. lineTop restarts one line height down, so the next
// markup line on the new page is drawn at lineHeight rather than 0.
void PageRenderer::newPage() {
    auto& s = *state_;
    ctx_.document.newPage();
    s.lineNumber = 0;
    s.lineTop = s.lineHeight;
    ++s.pageNumber;
    // Both pictures: odd pages the first, even pages the second; only the first: every page.
    if (!s.image1File.empty() && !s.image2File.empty())
        printImage(s.pageNumber % 2 == 0 ? s.image2File : s.image1File);
    else if (!s.image1File.empty())
        printImage(s.image1File);
    ctx_.block.pageLines = 0;
}

// Used after a plain-line barcode: it keeps the base font's name and size but drops bold, italic,
// underline and colour. The brush keeps its colour but is made non-solid.
void PageRenderer::restoreBaseFont() {
    Canvas& c = ctx_.document.canvas();
    CanvasFont f = state_->baseFont;
    f.bold = false;
    f.italic = false;
    f.underline = false;
    f.color = rgb(0, 0, 0);
    c.setFont(f);
    c.setBrush(c.brushColor(), false);
}

void PageRenderer::printNormal(const std::string& line) {
    auto& s = *state_;
    const auto& h = ctx_.header;
    Canvas& c = ctx_.document.canvas();
    // The count rises before the break test. With linesPerPage 60, the 61st line starts a new
    // page, and the counter is then set to 1 for that line.
    ++ctx_.block.pageLines;
    // The first character is carriage control, with '1' starting a new page; the rest of the line
    // is the printed text.
    const char cc = line.empty() ? ' ' : line[0];
    const std::string text =
        convertCharset(line.empty() ? std::string_view{} : std::string_view(line).substr(1), "WIN");

    // The inline tags, exactly as written; every other "<" is text.
    enum class Inline { None, Bold, BoldOff, Italic, ItalicOff, Barcode, BarcodeOff };
    static constexpr std::pair<std::string_view, Inline> kInline[] = {
        {"<b>", Inline::Bold},       {"</b>", Inline::BoldOff},      {"<i>", Inline::Italic},
        {"</i>", Inline::ItalicOff}, {"<barcode>", Inline::Barcode}, {"</barcode>", Inline::BarcodeOff}};
    struct Piece {
        std::string text;
        Inline following = Inline::None;
    };
    std::vector<Piece> pieces;
    std::size_t from = 0;
    // Each pass finds the earliest of the six inline tags from position from. A piece holds the
    // text before that tag and the tag itself, so "a<b>c" gives ("a", Bold) and ("c", None).
    for (;;) {
        std::size_t best = std::string::npos;
        Inline tag = Inline::None;
        std::size_t tagLength = 0;
        for (const auto& [t, kind] : kInline) {
            const std::size_t p = text.find(t, from);
            if (p < best) {
                best = p;
                tag = kind;
                tagLength = t.size();
            }
        }
        if (best == std::string::npos) {
            // The final piece is cut at 999 characters.
            pieces.push_back(Piece{text.substr(from, 999), Inline::None});
            break;
        }
        pieces.push_back(Piece{text.substr(from, best - from), tag});
        from = best + tagLength;
    }

    // The first line never breaks the page, even when it starts with '1'.
    if (!s.firstLine && (cc == '1' || (h.linesPerPage > 0 && ctx_.block.pageLines > h.linesPerPage))) {
        newPage();
        ctx_.block.pageLines = 1;
    }
    ++s.lineNumber;
    // The first line on a page sits at lineHeight + topMargin, one line below the margin.
    const int y = clampCoordinate(std::int64_t{s.lineNumber} * s.lineHeight + s.topMargin);
    int x = 0;
    // A bold header makes every plain line start bold; the inline tags can then change this.
    if (h.boldFont == "Y") {
        CanvasFont f = c.font();
        f.bold = true;
        c.setFont(f);
    }
    bool barcode = false;
    for (const auto& piece : pieces) {
        // A piece that follows "<barcode>" is painted by TztCode128 instead of as text, with a
        // module width of dpiX/100 (3 at 300 dpi) and a height of one line.
        if (barcode) {
            TztCode128 code;
            code.setCanvas(&c);
            code.setDataText(piece.text);
            const int moduleWidth = roundInt(ctx_.document.dpiX() / 100.0);
            // x stays relative to the left margin: the margin is added for paint and taken off its
            // result.
            x = code.paint(x + s.leftMargin, y, 0, moduleWidth, s.lineHeight) - s.leftMargin;
            restoreBaseFont();
        } else if (!piece.text.empty()) {
            c.textOut(s.leftMargin + x, y, piece.text);
            x = clampCoordinate(std::int64_t{x} + c.textWidth(piece.text));
        }
        CanvasFont f = c.font();
        switch (piece.following) {
        case Inline::Bold:
            f.bold = true;
            break;
        case Inline::BoldOff:
            f.bold = false;
            break;
        case Inline::Italic:
            f.italic = true;
            break;
        case Inline::ItalicOff:
            f.italic = false;
            break;
        case Inline::Barcode:
            barcode = true;
            break;
        case Inline::BarcodeOff:
            barcode = false;
            break;
        case Inline::None:
            break;
        }
        // The barcode tags change only the mode and None changes nothing, so only the four style
        // tags set the font.
        if (piece.following != Inline::Barcode && piece.following != Inline::BarcodeOff &&
            piece.following != Inline::None)
            c.setFont(f);
    }
    s.firstLine = false;
}

void PageRenderer::printMarkup(const std::string& line) {
    auto& s = *state_;
    const auto& h = ctx_.header;
    Canvas& c = ctx_.document.canvas();
    const char cc = line.empty() ? ' ' : line[0];
    // A '1' breaks the page before the line is parsed; markup lines have no linesPerPage limit.
    if (!s.firstLine && cc == '1') newPage();
    const std::string text =
        convertCharset(line.empty() ? std::string_view{} : std::string_view(line).substr(1), "WIN");
    if (h.boldFont == "Y") {
        CanvasFont f = c.font();
        f.bold = true;
        c.setFont(f);
    }
    // Text before the first tag belongs to no entry and is never drawn.
    std::vector<MarkupEntry> entries = MarkupTags::split(text);
    std::string align = "L";
    int x = 0;
    bool tagYSet = false; // a y set by a tag for the next text
    int tagY = 0;
    int previousY = s.lineTop;
    bool barcodeMode = false;
    int barSize = 0;
    // Takes four numbers (left, top, width, height). For example, "1200 600 2400 300" at both
    // scales 4 gives left 300, top 150, right 900 and bottom 225.
    auto boxRect = [&](const std::vector<std::string>& p) {
        CanvasRect r;
        r.left = roundInt(static_cast<double>(markupNumber(p[0])) / s.hScale);
        r.top = roundInt(static_cast<double>(markupNumber(p[1])) / s.vScale);
        r.right = r.left + roundInt(static_cast<double>(markupNumber(p[2])) / s.hScale);
        r.bottom = r.top + roundInt(static_cast<double>(markupNumber(p[3])) / s.vScale);
        return r;
    };
    // Repeated spaces count as one. Fewer parts than count throw ConversionError, which fails the
    // attempt just as a bad number does.
    auto params = [](const std::string& parameter, std::size_t count) {
        std::vector<std::string> p;
        for (const auto& part : splitText(" ", trim(parameter)))
            if (!part.empty()) p.push_back(part);
        if (p.size() < count) throw ConversionError("markup parameters missing: " + parameter);
        return p;
    };
    // Each entry first applies its tag and then draws its text, unless it is a barcode.
    for (auto& e : entries) {
        bool drawBarcode = false;
        switch (e.tag) {
        case MarkupTag::Type:
            if (trim(e.parameter) == "frame") {
                s.image1File.clear();
                s.image2File.clear();
            }
            break;
        case MarkupTag::NewPage:
            newPage();
            break;
        // The date replaces the entry's text, so whatever followed the tag on the line is not
        // printed.
        case MarkupTag::Date01:
            e.text = ctx_.today;
            break;
        case MarkupTag::Box: {
            // The seven parameters are the four rectangle numbers, then the pen width, the pen
            // colour and the fill colour.
            const auto p = params(e.parameter, 7);
            const CanvasRect r = boxRect(p);
            const int width = roundInt(static_cast<double>(markupNumber(p[4])) / s.hScale);
            c.setPen(hexToColor(p[5]), width);
            c.setBrush(hexToColor(p[6]), true);
            c.rectangle(r);
            // The fill goes back to white; the text background stays solid until "XXXXXX".
            c.setBrush(rgb(255, 255, 255), true);
            break;
        }
        case MarkupTag::Img: {
            const auto p = params(e.parameter, 5);
            const CanvasRect r = boxRect(p);
            // Everything after the fourth number is the file name, rejoined with single spaces so
            // that names containing spaces survive the split.
            std::string name = p[4];
            for (std::size_t k = 5; k < p.size(); ++k)
                name += " " + p[k];
            std::shared_ptr<const Picture> picture;
            // The placeholder name draws the source's placeholder. Any other name must resolve
            // inside the cache folder and exist there; otherwise the tag draws nothing.
            if (name == "((dummyimg))") {
                picture = ctx_.images.placeholder();
            } else if (const auto file = imageFilePath(ctx_.cacheFolder, name)) {
                std::error_code ec;
                // An error from exists counts as a missing file.
                if (std::filesystem::exists(*file, ec)) picture = ctx_.images.get(*file);
            }
            // Unlike in printImage, a stretchDraw failure here is not caught.
            if (picture) c.stretchDraw(r, *picture);
            break;
        }
        case MarkupTag::Pos:
            x = roundInt(static_cast<double>(markupNumber(e.parameter)) / s.hScale);
            break;
        case MarkupTag::PosY:
            tagY = roundInt(static_cast<double>(markupNumber(e.parameter)) / s.vScale);
            tagYSet = true;
            break;
        case MarkupTag::FontName: {
            CanvasFont f = c.font();
            f.name = e.parameter;
            c.setFont(f);
            break;
        }
        case MarkupTag::FontColor: {
            CanvasFont f = c.font();
            f.color = hexToColor(trim(e.parameter));
            c.setFont(f);
            break;
        }
        case MarkupTag::FontSize:
            // The size is clamped to ±1000 points so that any markup number fits an int.
            c.setFontSize(
                static_cast<int>(std::clamp(markupNumber(e.parameter), -kMaxFontSize, kMaxFontSize)));
            break;
        case MarkupTag::FontBgColor:
            // "XXXXXX" turns the text background off but keeps the brush colour.
            if (trim(e.parameter) == "XXXXXX")
                c.setBrush(c.brushColor(), false);
            else
                c.setBrush(hexToColor(trim(e.parameter)), true);
            break;
        case MarkupTag::Align:
            align = trim(e.parameter);
            break;
        // Underline has no off tag; like bold and italic, it ends after the next drawn text.
        case MarkupTag::Bold:
        case MarkupTag::BoldOff:
        case MarkupTag::Italic:
        case MarkupTag::ItalicOff:
        case MarkupTag::Underline: {
            CanvasFont f = c.font();
            if (e.tag == MarkupTag::Bold || e.tag == MarkupTag::BoldOff) f.bold = e.tag == MarkupTag::Bold;
            if (e.tag == MarkupTag::Italic || e.tag == MarkupTag::ItalicOff)
                f.italic = e.tag == MarkupTag::Italic;
            if (e.tag == MarkupTag::Underline) f.underline = true;
            c.setFont(f);
            break;
        }
        case MarkupTag::BarcodeStart: {
            barcodeMode = true;
            const std::string v = trim(e.parameter);
            // Only a parameter made of digits sets a size, capped at 12000. Anything else gives 0,
            // which makes the size come from the text width instead.
            barSize = isDigits(v) ? static_cast<int>(std::min(toIntOr(v, 0), kMaxBarSize)) : 0;
            drawBarcode = true;
            break;
        }
        case MarkupTag::BarcodeEnd:
            barcodeMode = false;
            break;
        }

        // A y set to exactly 0 by a tag means the y of the previous entry.
        const int y = tagYSet ? (tagY == 0 ? previousY : tagY) : s.lineTop;
        // The barcode is drawn only for the BarcodeStart entry itself, from its text, and that
        // text is never drawn as text. With a barSize of 2400 the paint call gets 200 and a height
        // of 6 × font size. With size 0 it is drawn at lastTextPosition.
        if (barcodeMode && drawBarcode) {
            TztCode128 code;
            code.setCanvas(&c);
            code.setDataText(e.text);
            if (barSize != 0) {
                const int fontSize = c.font().size;
                x = code.paint(x, y, 7, barSize / 12, 6 * fontSize);
            } else {
                const int size = roundInt(c.textWidth(e.text) * 0.2);
                const int fontSize = c.font().size;
                x = code.paint(ctx_.lastTextPosition.x, ctx_.lastTextPosition.y, 0, size / 12, 9 * fontSize);
            }
            // previousY is updated here too, because continue skips the update at the end of the
            // loop.
            previousY = y;
            continue;
        }
        if (!e.text.empty()) {
            // lastTextPosition follows the current row: a new y restarts its x at 0.
            if (ctx_.lastTextPosition.y != y) {
                ctx_.lastTextPosition.x = 0;
                ctx_.lastTextPosition.y = y;
            }
            const int width = c.textWidth(e.text);
            // "R" makes x the right edge of the text. "C" centres the text on the clip width and
            // ignores x, so a clip right of 2400 and a width of 400 give x = 1000.
            if (align == "R")
                x = clampCoordinate(std::int64_t{x} - width);
            else if (align == "C")
                x = (c.clipRect().right - width) / 2;
            c.textOut(x, y, e.text);
            // Drawing text uses up the tag y, and alignment and bold, italic and underline reset
            // afterwards, so each of these tags applies to one run of text.
            tagYSet = false;
            x = clampCoordinate(std::int64_t{x} + width);
            ctx_.lastTextPosition.x = x;
            align = "L";
            CanvasFont f = c.font();
            f.bold = f.italic = f.underline = false;
            c.setFont(f);
        }
        previousY = y;
    }
    // The next markup line moves down one line height, whatever y values tags used on this line.
    s.lineTop = clampCoordinate(std::int64_t{s.lineTop} + s.lineHeight);
    s.firstLine = false;
}

} // namespace rr::print
