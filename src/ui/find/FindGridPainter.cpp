/*
 * Measures and paints a row's text in the grid's font after converting server bytes to displayable
 * text. advance measures the width of a line's first bytes. drawFound and drawHTMLline both place
 * each piece at the advance of all bytes before it in the normal font, so a bold or coloured piece
 * never shifts the text after it. drawFound returns the area it filled. drawHTMLline also stores
 * each drawn link's pixel edges in the tag records it is given.
 */
#include "ui/find/FindGridPainter.h"

#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <string>

#include "common/Charset.h"
#include "common/Color.h"

namespace rr::ui {

namespace {

// Bytes pass through convertCharset with the "WIN" set before Qt decodes them as UTF-8; measuring
// and drawing both go through here.
QString shown(std::string_view serverText) {
    return QString::fromUtf8(convertCharset(serverText, "WIN"));
}

} // namespace

int FindGridPainter::advance(const QFontMetrics& fm, std::string_view line, std::size_t bytes) {
    // A byte count past the line's end measures the whole line.
    return fm.horizontalAdvance(shown(line.substr(0, std::min(bytes, line.size()))));
}

QRegion FindGridPainter::drawFound(QPainter& p, const QRect& cell, int textLeft, std::string_view line,
                                   std::span<const std::uint32_t> positions, std::size_t len,
                                   std::ptrdiff_t current, const QColor& found, const QColor& frame) {
    const QFontMetrics fm(p.font());
    QRegion filled;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // Positions are 1-based. Position 5 with len 3 covers bytes 4 to 6, so the box spans
        // advance(4) to advance(7).
        const std::size_t from = positions[i] - 1;
        const int left = textLeft + advance(fm, line, from);
        const int right = textLeft + advance(fm, line, from + len);
        // At least one pixel wide, so a hit that measures zero width still shows.
        const QRect box(left, cell.top(), std::max(right - left, 1), cell.height());
        p.fillRect(box, found);
        filled += box;
        // A current of -1 equals no index, so no box is framed.
        if (static_cast<std::ptrdiff_t>(i) == current) {
            p.setPen(frame);
            p.setBrush(Qt::NoBrush);
            // Drawn inside the filled box, so the frame stays within the region this method
            // returns.
            p.drawRect(box.adjusted(0, 1, -1, -2));
        }
    }
    return filled;
}

FindGridPainter::Underline FindGridPainter::underlineOf(const QFontMetrics& fm, const QRect& cell) {
    // Uses the same baseline as drawHTMLline (cell top plus 2 plus ascent).
    const int baseline = cell.top() + 2 + fm.ascent();
    // Under the text: one pixel of space below the baseline, then the line, kept inside the cell.
    const int top = std::min(baseline + 2, cell.bottom());
    // Example: a cell from 0 to 17 with ascent 12 gives baseline 14, top 16 and height 2. If the
    // cell ends at 15, top is 15 and the height is clamped to 1.
    return Underline{top, std::max(1, std::min(kUnderlineWidth, cell.bottom() - top + 1))};
}

void FindGridPainter::drawHTMLline(QPainter& p, const QRect& cell, int textLeft, std::string_view line,
                                   std::vector<find::TagRecord>& tags) {
    // The clip is intersected with any existing one. It is not undone at the end; only the font
    // and pen are restored.
    p.setClipRect(cell, Qt::IntersectClip);
    const QFont normal = p.font();
    QFont bold = normal;
    bold.setBold(true);
    const QFontMetrics fm(normal);
    const int baseline = cell.top() + 2 + fm.ascent();
    const QColor text = p.pen().color(); // black, white on the selected row
    // Every piece starts at the normal font's advance of the bytes before it, whatever font the
    // piece itself uses.
    auto piece = [&](std::size_t from, std::size_t to, const QFont& font, const QColor& color) {
        if (from >= to) return;
        p.setFont(font);
        p.setPen(color);
        p.drawText(textLeft + advance(fm, line, from), baseline, shown(line.substr(from, to - from)));
    };
    std::size_t next = 0; // 0-based: the first byte not drawn yet
    for (find::TagRecord& t : tags) {
        // Unparsed tags and tags with position 0 draw nothing of their own; their bytes fall into
        // the next plain gap.
        if (!t.parsed() || t.position < 1) continue;
        const std::size_t start = std::min(static_cast<std::size_t>(t.position - 1), line.size());
        const std::size_t end = std::min(start + static_cast<std::size_t>(t.length), line.size());
        // Text between the last drawn piece and this tag is drawn plain first.
        if (next < start) {
            piece(next, start, normal, text);
            next = start;
        }
        if (t.name == "i" || t.name == "u") continue; // drawn as plain text with what follows
        // Example: a "b" tag at 1 with length 10 draws bytes 0 to 9. A later "color" tag at 4 with
        // length 3 then has from 10 and end 7, and is skipped.
        const std::size_t from = std::max(next, start);
        if (from >= end) continue; // inside a piece already drawn
        if (t.name == "b") {
            piece(from, end, bold, text);
        } else if (t.name == "color") {
            // Colour comes from the tag's attributes, with black passed as the fallback.
            const Color c = parseColor(t.attributes, rgb(0, 0, 0));
            piece(from, end, normal,
                  QColor(static_cast<int>(red(c)), static_cast<int>(green(c)), static_cast<int>(blue(c))));
        } else if (t.isLink() && t.target >= 0) {
            piece(from, end, bold, kLinkColor);
            // The edges are kept in the tag record, which the caller owns, for matching later
            // clicks by x.
            t.xFrom = textLeft + advance(fm, line, from);
            t.xTo = textLeft + advance(fm, line, end);
            const Underline u = underlineOf(fm, cell);
            p.fillRect(QRect(t.xFrom, u.top, std::max(t.xTo - t.xFrom, 1), u.height), kLinkColor);
        } else {
            piece(from, end, normal, text);
        }
        next = end;
    }
    // Whatever follows the last tag is drawn plain. For an empty tag list, this is the whole line.
    piece(next, line.size(), normal, text);
    // Restored so the painter leaves with the font and pen it came in with.
    p.setFont(normal);
    p.setPen(text);
}

} // namespace rr::ui
