// What find and marked-up lines draw into a row of the viewer's grids, drawn into an image and
// looked at pixel by pixel: a link's underline lies under its text, and found text on the selected
// row stays dark on the found colour.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <cstdint>
#include <string>
#include <vector>

#include "GuiApplication.h"
#include "find/TagParser.h"
#include "ui/find/FindGridPainter.h"
#include "ui/viewer/ReportGrid.h"

using namespace rr;
using rr::ui::FindGridPainter;

namespace {

constexpr int kRowHeight = ui::ReportGrid::kDesignRowHeight;

QFont gridFont() {
    QFont f("Courier New");
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(ui::ReportGrid::kDesignFontPixels);
    return f;
}

bool isBlue(QColor c) {
    return c.blue() > 200 && c.red() < 60 && c.green() < 60;
}

// A link's underline lies wholly below the baseline of its text (not through the letters) and
// inside its row.
TEST(FindGridPainter, LinkUnderlineIsDrawnUnderTheText) {
    test::guiApp();
    QImage image(400, kRowHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    const find::ParsedLine parsed = find::TagParser::parseTags("see <a href=#x>MMMM MMMM</a> there");
    std::vector<find::TagRecord> tags = parsed.tags;
    ASSERT_EQ(tags.size(), 1u);
    tags[0].target = 5; // the link has an anchor
    const QRect cell(0, 0, image.width(), kRowHeight);
    QFontMetrics fm(gridFont());
    {
        QPainter p(&image);
        p.setFont(gridFont());
        p.setPen(Qt::black);
        FindGridPainter::drawHTMLline(p, cell, 2, parsed.stripped, tags);
        fm = QFontMetrics(p.font());
    }
    ASSERT_LT(tags[0].xFrom, tags[0].xTo);
    const int baseline = cell.top() + 2 + fm.ascent();
    // Rows of the image where the link's whole width is blue: the underline's rows.
    std::vector<int> lineRows;
    for (int y = 0; y < image.height(); ++y) {
        bool whole = true;
        for (int x = tags[0].xFrom; x < tags[0].xTo && whole; ++x)
            whole = isBlue(image.pixelColor(x, y));
        if (whole) lineRows.push_back(y);
    }
    ASSERT_FALSE(lineRows.empty());
    for (const int y : lineRows)
        EXPECT_GT(y, baseline) << "an underline row at " << y << " is not below the baseline " << baseline;
    const FindGridPainter::Underline u = FindGridPainter::underlineOf(fm, cell);
    EXPECT_EQ(lineRows.front(), u.top);
    EXPECT_LE(u.top + u.height - 1, cell.bottom());
}

// The selected row's text is white on its blue background; over a found occurrence (yellow) it is
// drawn dark, so that the current hit stays readable.
TEST(FindGridPainter, FoundTextOnTheSelectedRowStaysDark) {
    test::guiApp();
    ui::ReportGrid grid(ui::ReportGrid::Kind::List, "sgList");
    grid.resize(500, 120);
    const std::string line = "find WWWWWW here";
    ui::ReportGrid::Rows rows;
    rows.count = [] { return std::size_t{1}; };
    rows.isPageBreak = [](std::size_t) { return false; };
    rows.text = [&line](std::size_t) { return QString::fromStdString(line); };
    QRect found;
    grid.addDecorator([&](QPainter& p, const QRect& cell, int textLeft, std::size_t) {
        const std::uint32_t positions[] = {6}; // "WWWWWW"
        const QRegion r = FindGridPainter::drawFound(p, cell, textLeft, line, positions, 6, -1);
        found = r.boundingRect();
        return r;
    });
    grid.setRows(rows);
    grid.selectRow(0);
    const QImage image = grid.viewport()->grab().toImage();
    ASSERT_FALSE(found.isEmpty());
    int dark = 0, white = 0;
    for (int y = found.top() + 2; y < found.bottom() - 1; ++y)
        for (int x = found.left() + 1; x < found.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.lightness() < 80) ++dark;
            if (c == QColor(255, 255, 255)) ++white;
        }
    EXPECT_GT(dark, 20) << "the found text is not drawn dark";
    EXPECT_EQ(white, 0) << "white text on the found colour";
    // Beside the occurrence the selected row's text stays white.
    int whiteOutside = 0;
    for (int y = 2; y < kRowHeight - 2; ++y)
        for (int x = 0; x < found.left(); ++x)
            if (image.pixelColor(x, y).lightness() > 200) ++whiteOutside;
    EXPECT_GT(whiteOutside, 5);
}

} // namespace
