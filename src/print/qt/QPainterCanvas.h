// The canvas on a QPainter: printers (PDF pages sent to CUPS), PDF files and images. Coordinates are
// device pixels of the painter's device; font sizes are points at the device's resolution.
#pragma once

#include <QFont>
#include <QPainter>

#include "print/Canvas.h"

namespace rr::print {

class QPainterCanvas final : public Canvas {
public:
    // painter must be active on its device for the canvas's lifetime.
    explicit QPainterCanvas(QPainter& painter);

    const CanvasFont& font() const override { return font_; }
    void setFont(const CanvasFont& font) override;
    void setPen(Color color, int width) override;
    void setBrush(Color color, bool solid) override;
    Color brushColor() const override { return brushColor_; }
    bool brushSolid() const override { return brushSolid_; }
    void line(int x1, int y1, int x2, int y2) override;
    void rectangle(const CanvasRect& r) override;
    void textOut(int x, int y, std::string_view text) override;
    int textWidth(std::string_view text) const override;
    int textHeight(std::string_view text) const override;
    void stretchDraw(const CanvasRect& r, const Picture& picture) override;
    CanvasRect clipRect() const override;

    static QColor toQColor(Color c);

private:
    QPainter& painter_;
    CanvasFont font_;
    QFont qfont_;
    Color penColor_ = rgb(0, 0, 0);
    int penWidth_ = 1;
    Color brushColor_ = rgb(255, 255, 255);
    bool brushSolid_ = false;
};

} // namespace rr::print
