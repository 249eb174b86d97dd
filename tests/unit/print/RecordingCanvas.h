// A canvas that records every drawing call, with text metrics that are easy to reckon with: a
// character is as many pixels wide as the font has points times 5, a line of text 10 times the
// points high.
#pragma once

#include <string>
#include <vector>

#include "common/Text.h"
#include "print/Canvas.h"
#include "print/PageDocument.h"
#include "print/Picture.h"
#include "print/PictureSource.h"

namespace rr::print::test {

struct FakePicture final : Picture {
    explicit FakePicture(std::string n) : name(std::move(n)) {}
    int width() const override { return 100; }
    int height() const override { return 50; }
    std::string name;
};

// Loads every file that exists as a FakePicture named after it; the placeholder is "((dummyimg))".
class FakePictureSource final : public PictureSource {
public:
    // Counts every call, including those for missing files. A file that does not exist, or whose
    // existence check fails, gives nullptr.
    std::shared_ptr<const Picture> load(const std::filesystem::path& file) override {
        ++loads;
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) return nullptr;
        return std::make_shared<FakePicture>(file.filename().string());
    }
    // Makes a new picture on each call and does not add to loads.
    std::shared_ptr<const Picture> placeholder() override {
        return std::make_shared<FakePicture>("((dummyimg))");
    }
    int loads = 0;
};

// One recorded drawing call, with the font, pen and brush that were set when it was made.
struct CanvasOp {
    enum Kind { Line, Rect, Text, Picture, NewPage } kind = Line;
    // The canvas page at recording time. newPage raises the page before recording, so a NewPage op
    // already carries the number of the page it opens.
    int page = 1;
    // Line: the two end points. Rect and Picture: left, top, right, bottom. Text: the start point,
    // with x2 and y2 left at 0.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string text; // Text: the text; Picture: the picture's name
    CanvasFont font;
    Color penColor = 0;
    int penWidth = 0;
    Color brushColor = 0;
    bool brushSolid = false;
};

class RecordingCanvas final : public Canvas {
public:
    const CanvasFont& font() const override { return font_; }
    void setFont(const CanvasFont& font) override { font_ = font; }
    void setPen(Color color, int width) override {
        penColor_ = color;
        penWidth_ = width;
    }
    void setBrush(Color color, bool solid) override {
        brushColor_ = color;
        brushSolid_ = solid;
    }
    Color brushColor() const override { return brushColor_; }
    bool brushSolid() const override { return brushSolid_; }
    void line(int x1, int y1, int x2, int y2) override { add(CanvasOp::Line, x1, y1, x2, y2, {}); }
    void rectangle(const CanvasRect& r) override {
        add(CanvasOp::Rect, r.left, r.top, r.right, r.bottom, {});
    }
    void textOut(int x, int y, std::string_view text) override {
        add(CanvasOp::Text, x, y, 0, 0, std::string(text));
    }
    int textWidth(std::string_view text) const override {
        // The UTF-8 length of the text times the point size times 5; "abc" at size 10 gives 3 * 10
        // * 5 = 150.
        return static_cast<int>(utf8Length(text)) * font_.size * 5;
    }
    // Does not depend on the text: size 12 gives 120 for any string.
    int textHeight(std::string_view) const override { return font_.size * 10; }
    void stretchDraw(const CanvasRect& r, const Picture& picture) override {
        // Any picture other than a FakePicture is recorded with the name "?".
        const auto* p = dynamic_cast<const FakePicture*>(&picture);
        add(CanvasOp::Picture, r.left, r.top, r.right, r.bottom, p ? p->name : "?");
    }
    // Defaults to the same 4960 x 7016 as RecordingDocument's default page size; tests may
    // reassign it.
    CanvasRect clipRect() const override { return clip; }

    void newPage() {
        ++page;
        add(CanvasOp::NewPage, 0, 0, 0, 0, {});
    }
    // Copies of the matching ops, in the order they were recorded.
    std::vector<CanvasOp> of(CanvasOp::Kind kind) const {
        std::vector<CanvasOp> out;
        for (const auto& op : ops)
            if (op.kind == kind) out.push_back(op);
        return out;
    }
    std::vector<CanvasOp> texts() const { return of(CanvasOp::Text); }

    std::vector<CanvasOp> ops;
    int page = 1;
    CanvasRect clip{0, 0, 4960, 7016};

private:
    // Takes the page and drawing state current at the call, so changing the font or pen later does
    // not alter ops already recorded.
    void add(CanvasOp::Kind kind, int x1, int y1, int x2, int y2, std::string text) {
        ops.push_back(CanvasOp{kind, page, x1, y1, x2, y2, std::move(text), font_, penColor_, penWidth_,
                               brushColor_, brushSolid_});
    }
    CanvasFont font_;
    Color penColor_ = 0;
    // Starts at 1, while a bare CanvasOp defaults its pen width to 0.
    int penWidth_ = 1;
    Color brushColor_ = rgb(255, 255, 255);
    bool brushSolid_ = false;
};

// A page document over the recording canvas: 600 dpi, A4 at 600 dpi unless told otherwise.
class RecordingDocument final : public PageDocument {
public:
    Canvas& canvas() override { return canvas_; }
    void newPage() override { canvas_.newPage(); }
    int dpiX() const override { return dpi; }
    int dpiY() const override { return dpi; }
    // Tests can set size to nullopt to give a document without a page size.
    std::optional<PageSize> pageSize() const override { return size; }
    RecordingCanvas& recording() { return canvas_; }

    // Used for both axes.
    int dpi = 600;
    std::optional<PageSize> size = PageSize{4960, 7016};

private:
    RecordingCanvas canvas_;
};

} // namespace rr::print::test
