// Draws the lines of a graphical print job on the pages of a printer document: plain lines
// (printNormal) and print markup, the background images, page breaks and barcodes. One renderer
// lives for one print attempt; the image cache and the last text position belong to the worker and
// outlive jobs. A canvas failure or a markup number that is no number throws (ConversionError,
// std::runtime_error); the worker counts that as a failed attempt.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "print/ImageCache.h"
#include "print/PageDocument.h"
#include "print/TPrintPCLControlBlockType.h"
#include "print/TPrintPCLInfoRec.h"

namespace rr::print {

// Where the last markup text piece ended, and on which line.
struct TextPosition {
    int x = 0;
    int y = 0;
};

struct RenderContext {
    PageDocument& document;
    const TPrintPCLInfoRec& header;
    TPrintPCLControlBlockType& block; // pageLines is counted here
    ImageCache& images;
    TextPosition& lastTextPosition;
    std::filesystem::path cacheFolder; // files named by "<img " tags
    std::string today;                 // "dd.mm.yyyy" for "<date01"
    // Reports that go to the server at once (a picture that cannot be loaded or drawn).
    std::function<void(const std::string&)> sendNow;
};

class PageRenderer {
public:
    explicit PageRenderer(RenderContext context);
    ~PageRenderer();
    PageRenderer(const PageRenderer&) = delete;
    PageRenderer& operator=(const PageRenderer&) = delete;

    // The start of the job's pages: base font, line height, background image 1 on page 1,
    // pageLines := 0.
    void begin();
    // One stored line: markup when the header says so, else a plain line.
    void printLine(const std::string& line);
    void printNormal(const std::string& line);
    void printMarkup(const std::string& line);

    int pageNumber() const;
    double horizontalScale() const;
    double verticalScale() const;
    int lineHeight() const;

private:
    struct State;
    void printImage(const std::string& file);
    void newPage();
    void restoreBaseFont();
    void report(std::string_view prefix, const std::string& file);

    RenderContext ctx_;
    std::unique_ptr<State> state_;
};

} // namespace rr::print
