// The drawing surface of a printed page as the renderers see it: a font, a pen, a brush, lines,
// rectangles, text and stretched pictures, in device pixels with the origin at the top left of the
// printable area. The printer and PDF files draw through a QPainter implementation; tests record.
// Text is UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "common/Color.h"

namespace rr::print {

class Picture;

struct CanvasRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const CanvasRect&, const CanvasRect&) = default;
};

struct CanvasFont {
    std::string name = "Arial";
    int size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Color color = rgb(0, 0, 0);
    friend bool operator==(const CanvasFont&, const CanvasFont&) = default;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual const CanvasFont& font() const = 0;
    virtual void setFont(const CanvasFont& font) = 0;

    // Lines and outlines.
    virtual void setPen(Color color, int width) = 0;
    // The fill of rectangles and the background of text; a clear brush leaves both unfilled.
    virtual void setBrush(Color color, bool solid) = 0;
    virtual Color brushColor() const = 0;
    virtual bool brushSolid() const = 0;

    virtual void line(int x1, int y1, int x2, int y2) = 0;
    // Filled with the brush when it is solid, outlined with the pen.
    virtual void rectangle(const CanvasRect& r) = 0;
    // Text with its top left at (x, y), in the current font, on the brush when it is solid.
    virtual void textOut(int x, int y, std::string_view text) = 0;
    virtual int textWidth(std::string_view text) const = 0;
    virtual int textHeight(std::string_view text) const = 0;
    // Throws std::runtime_error when the picture cannot be drawn.
    virtual void stretchDraw(const CanvasRect& r, const Picture& picture) = 0;
    virtual CanvasRect clipRect() const = 0;

    // Convenience for the many places that change one font property.
    void setFontSize(int points) {
        CanvasFont f = font();
        f.size = points;
        setFont(f);
    }
};

} // namespace rr::print
