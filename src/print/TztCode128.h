// A Code 128 barcode in code set B drawn on a canvas, one vertical line per module: Start B, the
// data characters, the check symbol and Stop, without quiet zones, and the data text centred under
// the bars. Characters without a symbol in set B (codes outside 32-126) are left out.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "print/Canvas.h"

namespace rr::print {

struct Tbar128 {
    int value = 0;
    std::string text; // the set B character, or the name of a special symbol
    int length = 11;  // modules: 11, 13 for Stop
    std::array<bool, 16> modules{};
};

class TztCode128 {
public:
    static constexpr int kSymbols = 107;
    static constexpr int kMaxModuleWidth = 1000, kMaxBarHeight = 1 << 24; // device pixels

    TztCode128();

    void setCanvas(Canvas* canvas) { canvas_ = canvas; }
    void setDataText(std::string_view text) { data_ = text; }
    void setShowText(bool show) { showText_ = show; }

    // The text of the check symbol of the current data text.
    std::string checkCode() const;
    // Draws the whole barcode; returns the x at which the stop symbol ends (x unchanged without a
    // canvas).
    int paint(int x, int y, int textSize, int moduleWidth, int barHeight);
    // Draws one symbol at x; returns the x after it (x for a text without a symbol).
    int drawSymbol(std::string_view symbolText, int x);

    // The symbol of a text, or null.
    const Tbar128* find(std::string_view text) const;
    const std::array<Tbar128, kSymbols>& table() const { return table_; }
    // "1" and "0" for the modules of everything paint draws, without drawing.
    std::string modulePattern() const;

private:
    std::array<Tbar128, kSymbols> table_{};
    Canvas* canvas_ = nullptr;
    std::string data_;
    int moduleWidth_ = 2;
    int barHeight_ = 0;
    int x_ = 0, y_ = 0;
    bool showText_ = true;
};

} // namespace rr::print
