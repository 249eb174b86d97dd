/*
 * Draws a grid over rows supplied by callbacks, scrolled by pixel. The vertical scroll bar's value
 * is in pixels, and row indices come from dividing it by `rowHeight_`. For that reason `topRow`,
 * `setTopRow`, `ensureVisible`, `paintEvent` and `mousePressEvent` all depend on
 * `updateScrollBars` having set the range after any change to the row count, font or size.
 * `paintEvent` draws only rows that meet the viewport, layering background, decorators, text
 * painters and default text. `keyPressEvent` first serves the "go to page" entry held in `typed_`,
 * then the page view's page keys, then row navigation.
 */
#include "ui/viewer/ReportGrid.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace rr::ui {

namespace {

// The monospace hint and fixed-pitch check mean that if "Courier New" resolves to a proportional
// font, the system fixed font replaces it. The pixel size is set last so it applies to whichever
// font is chosen.
QFont gridFont(int pixels) {
    // "Courier New" where it is installed, the system's fixed-pitch font otherwise.
    QFont f("Courier New");
    f.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    if (!QFontInfo(f).fixedPitch()) f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(pixels);
    return f;
}

const QColor kWhite(255, 255, 255);
const QColor kRule(0, 0, 255);

} // namespace

// The viewport does not auto-fill its background because `paintEvent` fills every pixel itself:
// the rows, then the Base colour below the last row. Keeping the vertical bar always on keeps the
// viewport width the same whatever the row count.
ReportGrid::ReportGrid(Kind kind, const QString& objectName, QWidget* parent)
    : QAbstractScrollArea(parent), kind_(kind) {
    setObjectName(objectName);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    setFont(gridFont(fontPixels_));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void ReportGrid::setRows(Rows rows) {
    rows_ = std::move(rows);
    refresh(true);
}

void ReportGrid::addDecorator(Decorator decorator) {
    decorators_.push_back(std::move(decorator));
    viewport()->update();
}

void ReportGrid::addTextPainter(TextPainter painter) {
    textPainters_.push_back(std::move(painter));
    viewport()->update();
}

// `rowCount_` caches `count()`, so rows added later are not drawn until `refresh` runs again; a
// null `count` callback gives zero rows. Without `fromTop`, the selection survives unless it now
// lies past the last row.
void ReportGrid::refresh(bool fromTop) {
    rowCount_ = rows_.count ? rows_.count() : 0;
    if (fromTop) {
        selected_ = -1;
        typed_.clear();
    } else if (selected_ >= static_cast<std::ptrdiff_t>(rowCount_)) {
        selected_ = -1;
    }
    updateScrollBars();
    // Scrolling to the top comes after `updateScrollBars`, so it uses the new range.
    if (fromTop) verticalScrollBar()->setValue(0);
    viewport()->update();
}

void ReportGrid::setFontPixelSize(int pixels) {
    if (pixels == fontPixels_) return;
    // The top row is read before `rowHeight_` changes, because `topRow` divides by the current
    // height; `setTopRow` then restores the same first row at the new height.
    const std::size_t top = topRow();
    fontPixels_ = pixels;
    setFont(gridFont(pixels));
    // Rows keep the design's proportion: 18 pixels for a 12-pixel font.
    rowHeight_ = std::max(kDesignRowHeight, QFontMetrics(font()).height() + 4);
    updateScrollBars();
    setTopRow(top);
    viewport()->update();
}

void ReportGrid::setStripes(bool on, const QColor& stripe) {
    if (on == stripes_ && stripe == stripe_) return;
    stripes_ = on;
    stripe_ = stripe;
    viewport()->update();
}

void ReportGrid::setSelectedColor(const QColor& c) {
    selectedColor_ = c;
    viewport()->update();
}

std::size_t ReportGrid::topRow() const {
    // Example: scroll value 95 with 18-pixel rows gives row 5, partly scrolled out.
    return static_cast<std::size_t>(verticalScrollBar()->value() / rowHeight_);
}

std::size_t ReportGrid::visibleRows() const {
    // Never 0, even when the viewport is shorter than one row.
    return static_cast<std::size_t>(std::max(1, viewport()->height() / rowHeight_));
}

void ReportGrid::setTopRow(std::size_t row) {
    // Computed in `long long` and capped at `INT_MAX` because scroll bar values are int; the
    // scroll bar then clamps the value to its own maximum.
    const long long y = static_cast<long long>(row) * rowHeight_;
    verticalScrollBar()->setValue(static_cast<int>(std::min<long long>(y, INT_MAX)));
}

void ReportGrid::selectRow(std::ptrdiff_t row) {
    // With no rows the selection is cleared whatever row is asked for. Otherwise the row is
    // clamped, so Up on row 0 stays at 0 and Down on the last row stays there.
    if (rowCount_ == 0) {
        selected_ = -1;
    } else {
        selected_ = std::clamp<std::ptrdiff_t>(row, 0, static_cast<std::ptrdiff_t>(rowCount_) - 1);
        ensureVisible(static_cast<std::size_t>(selected_));
    }
    viewport()->update();
}

void ReportGrid::ensureVisible(std::size_t row) {
    const std::size_t top = topRow();
    const std::size_t shown = visibleRows();
    // Scrolls as little as needed. Example: top 10 with 20 rows shown, and row 35 asked for, gives
    // top 16, making 35 the bottom row.
    if (row < top)
        setTopRow(row);
    else if (row >= top + shown)
        setTopRow(row - shown + 1);
}

void ReportGrid::screenDown() {
    const std::size_t top = topRow();
    const std::size_t shown = visibleRows();
    // Moves only when more than a screen of rows lies below the current one. Example: 100 rows, 20
    // shown. From top 50 it moves to 70; from top 60 (20 left) it stays.
    if (top + shown < rowCount_ && rowCount_ - (top + shown) > shown) setTopRow(top + shown);
}

void ReportGrid::screenUp() {
    const std::size_t top = topRow();
    const std::size_t shown = visibleRows();
    // Up a screen, stopping at row 0.
    setTopRow(top > shown ? top - shown : 0);
}

void ReportGrid::toFirstRow() {
    setTopRow(0);
    if (rowCount_ > 0) selectRow(0);
}

void ReportGrid::toLastRow() {
    if (rowCount_ == 0) return;
    // Uses the scroll maximum, not `setTopRow`, so the last row sits at the bottom of the viewport
    // and selecting it needs no further scroll.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    selectRow(static_cast<std::ptrdiff_t>(rowCount_) - 1);
}

QColor ReportGrid::rowBackground(std::size_t row) const {
    if (static_cast<std::ptrdiff_t>(row) == selected_) return selectedColor_;
    // Rows count as the grid numbers them: the list has an empty first row before the report's
    // lines, so its first line is row 1 and takes the stripe; the page view's first line is row 0.
    const std::size_t gridRow = kind_ == Kind::List ? row + 1 : row;
    if (stripes_ && gridRow % 2 == 1) return stripe_;
    return kWhite;
}

void ReportGrid::updateScrollBars() {
    // The content height is computed in `long long` and the range is capped at `INT_MAX`. The page
    // step is the viewport height less one row (at least one row), so a page move keeps one row in
    // view.
    const long long contentHeight = static_cast<long long>(rowCount_) * rowHeight_;
    const int page = viewport()->height();
    const long long maxV = std::max<long long>(0, contentHeight - page);
    verticalScrollBar()->setRange(0, static_cast<int>(std::min<long long>(maxV, INT_MAX)));
    verticalScrollBar()->setPageStep(std::max(rowHeight_, page - rowHeight_));
    verticalScrollBar()->setSingleStep(rowHeight_);
    // Content width is 200 'M' advances plus 4 pixels, at least `kColumnWidth`; with a 7-pixel 'M'
    // that is 1404, so the bar's range is 1404 minus the viewport width.
    const int width = std::max(kColumnWidth, QFontMetrics(font()).horizontalAdvance(QChar('M')) * 200 + 4);
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(QFontMetrics(font()).horizontalAdvance(QChar('M')));
}

void ReportGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// `paintEvent` reads both scroll positions itself, so scrolling only needs a repaint and the base
// class's viewport scrolling is not used.
void ReportGrid::scrollContentsBy(int, int) {
    viewport()->update();
}

void ReportGrid::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.setFont(font());
    const int w = viewport()->width();
    const int h = viewport()->height();
    const int x0 = -horizontalScrollBar()->value();
    const int value = verticalScrollBar()->value();
    // Example: value 40 with 18-pixel rows gives first row 2 starting at y −4, so its top 4 pixels
    // are hidden.
    const auto first = static_cast<std::size_t>(value / rowHeight_);
    int y = -(value % rowHeight_);
    const QFontMetrics fm(font());
    const int ascent = fm.ascent();
    std::size_t row = first;
    for (; row < rowCount_ && y < h; ++row, y += rowHeight_) {
        const QRect cell(0, y, w, rowHeight_);
        // Page-break rows skip the background, decorators and text painters.
        if (rows_.isPageBreak && rows_.isPageBreak(row)) {
            // A page-break row: white, and a blue rule 5 pixels below its top, 2 pixels in from
            // each side.
            p.fillRect(cell, kWhite);
            p.setPen(kRule);
            p.drawLine(cell.left() + 2, cell.top() + 5, cell.right() - 2, cell.top() + 5);
            continue;
        }
        const QColor background = rowBackground(row);
        p.fillRect(cell, background);
        QRegion highlighted;
        // Each decorator runs on a saved and restored painter; the areas they return are united to
        // find where the selected row's text must be dark.
        for (const Decorator& decorate : decorators_) {
            p.save();
            highlighted += decorate(p, cell, x0 + 2, row);
            p.restore();
        }
        const bool selected = static_cast<std::ptrdiff_t>(row) == selected_;
        // Text painters are tried in order, and the first returning true ends the row. The plain
        // text, empty with no `text` callback, is drawn only when none does.
        auto drawRowText = [&](const QColor& pen) {
            p.setPen(pen);
            for (const TextPainter& drawText : textPainters_) {
                p.save();
                const bool drawn = drawText(p, cell, x0 + 2, row);
                p.restore();
                if (drawn) return;
            }
            // The text 2 pixels right of and below the cell's corner, on the background.
            p.drawText(x0 + 2, cell.top() + 2 + ascent, rows_.text ? rows_.text(row) : QString());
        };
        // Unselected rows get black text and a selected row without highlights gets white text,
        // each in one pass.
        if (!selected || highlighted.isEmpty()) {
            drawRowText(selected ? kWhite : QColor(0, 0, 0));
            continue;
        }
        // White text is unreadable on the found colour: over the highlights it is drawn dark.
        p.save();
        // A selected row with highlights draws its text twice under clipping: white outside the
        // highlighted area, black inside it. Each text painter may therefore be called twice for
        // one row.
        p.setClipRegion(QRegion(cell).subtracted(highlighted));
        drawRowText(kWhite);
        p.restore();
        p.save();
        p.setClipRegion(highlighted.intersected(cell));
        drawRowText(QColor(0, 0, 0));
        p.restore();
    }
    if (y < h) p.fillRect(QRect(0, y, w, h - y), palette().color(QPalette::Base));
    if (!typed_.isEmpty()) {
        // The box sits 4 pixels from the top and right edges, 12 pixels wider than its label.
        const QString label = QStringLiteral("G\u00e5 til side: ") + typed_;
        const QRect box(w - fm.horizontalAdvance(label) - 16, 4, fm.horizontalAdvance(label) + 12,
                        rowHeight_ + 4);
        p.fillRect(box, QColor(255, 255, 225));
        p.setPen(QColor(0, 0, 0));
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.drawText(box, Qt::AlignCenter, label);
    }
}

void ReportGrid::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // While a number is being typed, Enter, Escape and Backspace act on it and go no further.
    // Other keys fall through, so arrows still move the selection with the entry open.
    if (!typed_.isEmpty()) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // At most 9 digits are kept, so `toInt` stays within int. A value of 0, from "0" or
            // "000", closes the entry without a signal.
            const int page = typed_.toInt();
            typed_.clear();
            viewport()->update();
            if (page > 0) emit goToPage(page);
            return;
        }
        if (key == Qt::Key_Escape) {
            typed_.clear();
            viewport()->update();
            return;
        }
        if (key == Qt::Key_Backspace) {
            typed_.chop(1);
            viewport()->update();
            return;
        }
    }
    const QString text = event->text();
    // The check `unicode() < 128` keeps only ASCII digits, since `isDigit` also accepts other
    // scripts' digits. A tenth digit is ignored but still repaints.
    if (text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128) {
        if (typed_.size() < 9) typed_ += text;
        viewport()->update();
        return;
    }
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    // In the page view these keys leave as signals and skip row navigation; plain Home and End
    // still reach `toFirstRow` and `toLastRow` below.
    if (kind_ == Kind::Page) {
        if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
            emit pageStep(key == Qt::Key_PageDown ? 1 : -1);
            return;
        }
        if (ctrl && (key == Qt::Key_Home || key == Qt::Key_End)) {
            emit pageEdge(key == Qt::Key_End ? 1 : -1);
            return;
        }
    }
    switch (key) {
    case Qt::Key_Up:
        // With nothing selected, Up and Down both select the current top row.
        selectRow(selected_ < 0 ? static_cast<std::ptrdiff_t>(topRow()) : selected_ - 1);
        return;
    case Qt::Key_Down:
        selectRow(selected_ < 0 ? static_cast<std::ptrdiff_t>(topRow()) : selected_ + 1);
        return;
    case Qt::Key_Home:
        toFirstRow();
        return;
    case Qt::Key_End:
        toLastRow();
        return;
    case Qt::Key_PageDown:
        screenDown();
        return;
    case Qt::Key_PageUp:
        screenUp();
        return;
    case Qt::Key_Left:
    // Left and Right go to the base class, which scrolls horizontally.
    case Qt::Key_Right:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    default:
        // The grids have no incremental search: typed keys go nowhere.
        event->accept();
    }
}

void ReportGrid::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    // Example: a click at y 10 with scroll value 95 and 18-pixel rows lands on content pixel 105,
    // row 5. A click below the last row only takes focus.
    const long long y = static_cast<long long>(event->position().y()) + verticalScrollBar()->value();
    const long long row = y / rowHeight_;
    if (row >= 0 && static_cast<std::size_t>(row) < rowCount_) {
        selectRow(static_cast<std::ptrdiff_t>(row));
        emit rowClicked(static_cast<std::size_t>(row));
        emit rowClickedAt(static_cast<std::size_t>(row), static_cast<int>(event->position().x()));
    }
}

} // namespace rr::ui
