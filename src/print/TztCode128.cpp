/*
 * Builds a Code 128 symbol table once per object and uses it to encode data_ in code set B: start
 * symbol, one symbol per character from 32 to 126, a modulo-103 check symbol, then the stop
 * symbol. paint draws these as one-module vertical lines on canvas_ and can print data_ centred
 * under the bars. modulePattern gives the same sequence as '1' bars and '0' spaces without a
 * canvas. Characters outside 32-126 are skipped both when drawing and when summing the check.
 */
#include "print/TztCode128.h"

#include <algorithm>
#include <string_view>

namespace rr::print {

namespace {

// Bar and space widths of the published Code 128 table (bar first), value by value.
constexpr std::array<std::string_view, TztCode128::kSymbols> kWidths = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

// Texts of values 95 to 106 in order; find looks them up by name.
constexpr std::array<std::string_view, 12> kSpecial = {"del",     "func3",   "func2",   "Shift",
                                                       "Code C",  "func4",   "Code A",  "func1",
                                                       "Start A", "Start B", "Start C", "Stop"};

} // namespace

TztCode128::TztCode128() {
    for (int v = 0; v < kSymbols; ++v) {
        Tbar128& s = table_[static_cast<std::size_t>(v)];
        s.value = v;
        // Values 0-94 stand for characters 32 to 126, so value 33 is 'A'; the rest take the
        // special names.
        s.text = v <= 94 ? std::string(1, static_cast<char>(32 + v))
                         : std::string(kSpecial[static_cast<std::size_t>(v - 95)]);
        int m = 0;
        bool bar = true;
        // Each digit is a run length in modules, alternating bar and space and starting with a
        // bar. A width string "213" would give bar, bar, space, bar, bar, bar, so length is the
        // digit sum, 6.
        for (char w : kWidths[static_cast<std::size_t>(v)]) {
            for (int i = 0; i < w - '0'; ++i)
                s.modules[static_cast<std::size_t>(m++)] = bar;
            bar = !bar;
        }
        s.length = m;
    }
}

const Tbar128* TztCode128::find(std::string_view text) const {
    // Data characters are single bytes 32-126; the special names are longer.
    if (text.size() == 1) {
        const auto c = static_cast<unsigned char>(text[0]);
        // Data characters index directly: 'A' (65) gives table_[33].
        return c >= 32 && c <= 126 ? &table_[c - 32u] : nullptr;
    }
    // Longer texts are searched only among values 95 onward.
    for (std::size_t v = 95; v < table_.size(); ++v)
        if (table_[v].text == text) return &table_[v];
    return nullptr;
}

std::string TztCode128::checkCode() const {
    // The weighted sum modulo 103, reduced as it grows: a data text of any length gives the same
    // check symbol as the full sum would, without overflowing.
    int sum = 104 % 103; // Start B
    int k = 0;
    for (char c : data_) {
        const Tbar128* s = find(std::string_view(&c, 1));
        if (!s) continue;
        // Weights run 1, 2, 3… over the characters that were found; after 103, k wraps to 1, which
        // equals 104 modulo 103. E.g. "AB" gives 1 + 33*1 + 34*2 = 102.
        k = k % 103 + 1;
        sum = (sum + s->value * k) % 103;
    }
    // Returned as text, which drawSymbol and modulePattern look up again with find.
    return table_[static_cast<std::size_t>(sum)].text;
}

int TztCode128::drawSymbol(std::string_view symbolText, int x) {
    const Tbar128* s = find(symbolText);
    if (!s) return x;
    for (int j = 1; j <= s->length; ++j) {
        // Module j sits at x + j * moduleWidth, so the first lies one width right of x; space
        // modules are drawn in white.
        const int lx = x + j * moduleWidth_;
        if (canvas_) {
            canvas_->setPen(s->modules[static_cast<std::size_t>(j - 1)] ? rgb(0, 0, 0) : rgb(255, 255, 255),
                            moduleWidth_);
            canvas_->line(lx, y_, lx, y_ + barHeight_);
        }
    }
    // The next symbol starts length * moduleWidth further on, e.g. 11 modules of width 2 advance
    // 22.
    return x + s->length * moduleWidth_;
}

int TztCode128::paint(int x, int y, int textSize, int moduleWidth, int barHeight) {
    if (!canvas_) return x;
    // Bars beyond any page are drawn at the largest size instead of overflowing the positions.
    moduleWidth_ = std::clamp(moduleWidth, 0, kMaxModuleWidth);
    barHeight_ = std::clamp(barHeight, -kMaxBarHeight, kMaxBarHeight);
    x_ = x;
    y_ = y;
    const int start = x;
    x = drawSymbol("Start B", x);
    for (char c : data_)
        x = drawSymbol(std::string_view(&c, 1), x);
    x = drawSymbol(checkCode(), x);
    x = drawSymbol("Stop", x);
    if (textSize > 0) canvas_->setFontSize(textSize);
    if (showText_) {
        const int w = canvas_->textWidth(data_);
        // Centred on the drawn width: with bars from 100 to 300 and text 60 wide, the text starts
        // at 100 + (200 - 60) / 2 = 170.
        canvas_->textOut(start + (x - start - w) / 2, y + barHeight, data_);
    }
    return x;
}

std::string TztCode128::modulePattern() const {
    std::string out;
    auto add = [&](std::string_view text) {
        if (const Tbar128* s = find(text))
            for (int j = 0; j < s->length; ++j)
                out += s->modules[static_cast<std::size_t>(j)] ? '1' : '0';
    };
    // Same symbol order as paint, so the encoding can be checked without a canvas.
    add("Start B");
    for (char c : data_)
        add(std::string_view(&c, 1));
    add(checkCode());
    add("Stop");
    return out;
}

} // namespace rr::print
