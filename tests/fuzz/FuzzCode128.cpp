// Code 128 (set B) on any data text, as barcode tags carry it: the module pattern is Start B, one
// symbol per character the set holds (codes 32-126), the check symbol and Stop, and drawing it puts
// one line per module side by side at the module width. The first byte chooses the module width.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "print/Canvas.h"
#include "print/TztCode128.h"

#include "FuzzChecks.h"

using rr::fuzz::check;

namespace {

class LineCanvas final : public rr::print::Canvas {
public:
    const rr::print::CanvasFont& font() const override { return font_; }
    void setFont(const rr::print::CanvasFont& font) override { font_ = font; }
    void setPen(rr::Color, int) override {}
    void setBrush(rr::Color, bool) override {}
    rr::Color brushColor() const override { return 0; }
    bool brushSolid() const override { return false; }
    void line(int x1, int, int x2, int) override {
        check(x1 == x2);
        check(lines == 0 || x1 > lastX);
        lastX = x1;
        ++lines;
    }
    void rectangle(const rr::print::CanvasRect&) override {}
    void textOut(int, int, std::string_view) override {}
    int textWidth(std::string_view text) const override { return static_cast<int>(text.size()); }
    int textHeight(std::string_view) const override { return 10; }
    void stretchDraw(const rr::print::CanvasRect&, const rr::print::Picture&) override {}
    rr::print::CanvasRect clipRect() const override { return {}; }
    std::size_t lines = 0;
    int lastX = 0;

private:
    rr::print::CanvasFont font_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int moduleWidth = 1 + data[0] % 8;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    rr::print::TztCode128 code;
    code.setDataText(text);

    std::size_t symbols = 0;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) <= 126) ++symbols;
    const std::string check128 = code.checkCode();
    check(code.find(check128) != nullptr && code.find(check128)->value < 103);
    const std::string pattern = code.modulePattern();
    check(pattern.size() == 11 * (symbols + 2) + 13);
    check(pattern.find_first_not_of("01") == std::string::npos);
    check(pattern.compare(0, 11, "11010010000") == 0);
    check(pattern.compare(pattern.size() - 13, 13, "1100011101011") == 0);

    LineCanvas canvas;
    code.setCanvas(&canvas);
    const int end = code.paint(10, 0, 0, moduleWidth, 50);
    check(canvas.lines == pattern.size());
    check(end == 10 + static_cast<int>(pattern.size()) * moduleWidth);
    return 0;
}
