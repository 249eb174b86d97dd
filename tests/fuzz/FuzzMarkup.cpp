// The page job pipeline on any bytes: the first line is the rest of a page start message
// ("PRINTPCL  S" + line) whose header the renderer takes (margins, font, line height, orientation,
// markup or plain lines); every further line is drawn, as the print worker draws a job's lines, on
// a canvas that only counts. A markup number that is no number ends the attempt with
// ConversionError (the worker counts it as a failed attempt), so the target catches that and
// nothing else. Pictures are only ever looked for inside the cache folder; the page number and the
// line count of the page never go below their start.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "common/ConversionError.h"
#include "print/Canvas.h"
#include "print/ImageCache.h"
#include "print/PageDocument.h"
#include "print/PageRenderer.h"
#include "print/Picture.h"
#include "print/PictureSource.h"
#include "print/PrintMessageParser.h"

#include "FuzzChecks.h"

using rr::fuzz::check;

namespace {

using namespace rr::print;

const std::filesystem::path kCache = "/nonexistent-rr-fuzz/cache";

struct FuzzPicture final : Picture {
    int width() const override { return 100; }
    int height() const override { return 50; }
};

class FuzzPictures final : public PictureSource {
public:
    std::shared_ptr<const Picture> load(const std::filesystem::path& file) override {
        check(file.parent_path() == kCache);
        return nullptr;
    }
    std::shared_ptr<const Picture> placeholder() override { return std::make_shared<FuzzPicture>(); }
};

// Text metrics like a fixed-pitch font: 5 pixels per character and point, bounded as a real
// font's are by the length of the text.
class CountingCanvas final : public Canvas {
public:
    const CanvasFont& font() const override { return font_; }
    void setFont(const CanvasFont& font) override { font_ = font; }
    void setPen(rr::Color, int) override {}
    void setBrush(rr::Color color, bool solid) override {
        brush_ = color;
        solid_ = solid;
    }
    rr::Color brushColor() const override { return brush_; }
    bool brushSolid() const override { return solid_; }
    void line(int, int, int, int) override { ++ops; }
    void rectangle(const CanvasRect&) override { ++ops; }
    void textOut(int, int, std::string_view) override { ++ops; }
    int textWidth(std::string_view text) const override {
        const std::int64_t w =
            static_cast<std::int64_t>(text.size()) * std::min(std::abs(font_.size), 2000) * 5;
        return static_cast<int>(std::min<std::int64_t>(w, std::numeric_limits<int>::max() / 4));
    }
    int textHeight(std::string_view) const override { return std::min(std::abs(font_.size), 2000) * 10; }
    void stretchDraw(const CanvasRect&, const Picture&) override { ++ops; }
    CanvasRect clipRect() const override { return {0, 0, 4960, 7016}; }
    std::size_t ops = 0;

private:
    CanvasFont font_;
    rr::Color brush_ = 0;
    bool solid_ = false;
};

class CountingDocument final : public PageDocument {
public:
    Canvas& canvas() override { return canvas_; }
    void newPage() override { ++pages; }
    int dpiX() const override { return 600; }
    int dpiY() const override { return 600; }
    std::optional<PageSize> pageSize() const override { return PageSize{4960, 7016}; }
    int pages = 1;

private:
    CountingCanvas canvas_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    std::size_t end = in.find('\n');
    if (end == std::string_view::npos) end = in.size();
    const PageStart start = parsePageStart("PRINTPCL  S" + std::string(in.substr(0, end)), false);

    CountingDocument doc;
    TPrintPCLControlBlockType block;
    FuzzPictures pictures;
    ImageCache cache(pictures);
    TextPosition last;
    PageRenderer renderer(RenderContext{doc, start.header, block, cache, last, kCache, "15.12.2026", {}});
    try {
        renderer.begin();
        std::size_t from = end + 1;
        while (from <= in.size()) {
            std::size_t to = in.find('\n', from);
            if (to == std::string_view::npos) to = in.size();
            renderer.printLine(std::string(in.substr(from, to - from)));
            from = to + 1;
            check(renderer.pageNumber() >= 1 && renderer.pageNumber() == doc.pages);
            check(block.pageLines >= 0);
        }
    } catch (const rr::ConversionError&) {
    }
    return 0;
}
