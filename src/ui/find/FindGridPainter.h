// What find and marked-up lines draw into a row of the viewer's grids: the found text over the
// row's background, and a marked-up line's pieces in bold, colour and as links. Every character
// keeps its fixed-pitch place: a piece starts where the line's text before it ends in the grid's
// font, whatever style the piece has.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "find/TagParser.h"

namespace rr::ui {

class FindGridPainter {
public:
    static inline const QColor kFoundColor{0xFF, 0xFF, 0x00};
    static inline const QColor kFoundFrameColor{0xFF, 0x00, 0x00};
    static inline const QColor kLinkColor{0x00, 0x00, 0xFF};
    static constexpr int kUnderlineWidth = 2; // pixels, the line's thickness below the text

    // Where a link's underline is drawn: its top row and thickness, below the baseline and inside
    // the cell.
    struct Underline {
        int top = 0;
        int height = 0;
    };
    static Underline underlineOf(const QFontMetrics& fm, const QRect& cell);

    // The pixels from the text's left edge to the end of its first bytes (server character set).
    static int advance(const QFontMetrics& fm, std::string_view line, std::size_t bytes);

    // Each occurrence (1-based positions, len bytes) filled in the found colour; the current one
    // (index current, or none) framed 1 pixel inside at top and bottom in the frame colour. Returns
    // the area filled.
    static QRegion drawFound(QPainter& p, const QRect& cell, int textLeft, std::string_view line,
                             std::span<const std::uint32_t> positions, std::size_t len,
                             std::ptrdiff_t current, const QColor& found = kFoundColor,
                             const QColor& frame = kFoundFrameColor);

    // A marked-up row: the line without its tags and the row's tag records. Links with a target
    // get their drawn edges (xFrom, xTo) and a blue underline below the baseline. A tag inside
    // another's content draws only what the outer one left; nothing is drawn outside the cell.
    static void drawHTMLline(QPainter& p, const QRect& cell, int textLeft, std::string_view line,
                             std::vector<find::TagRecord>& tags);
};

} // namespace rr::ui
