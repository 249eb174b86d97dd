// The viewer's grids (sgList and sgPage): a view over rows it does not own. Only the visible rows
// are drawn, each a fixed amount of work: a page-break row is a blue rule, every other row its
// background (stripes, the selected row) and its text in a fixed-pitch font, converted for display
// as it is drawn. Scrolling is by pixel, so a report of a million rows scrolls smoothly.
//
// Keys: Up and Down move the selected row; in the list, Page Up and Page Down move the top row by
// a screen (the viewer's own rules), Home and End (also with Ctrl) go to the first and last row;
// in the page view Page Up and Page Down, Ctrl+Home and Ctrl+End turn pages instead. Digits typed into either
// grid open "go to page": Enter goes there, Escape gives up. Other typed keys are swallowed.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

namespace rr::ui {

class ReportGrid final : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kDesignRowHeight = 18;
    static constexpr int kDesignFontPixels = 12;
    static constexpr int kColumnWidth = 1200;

    // What the grid shows; it asks for the visible rows only.
    struct Rows {
        std::function<std::size_t()> count;
        std::function<bool(std::size_t)> isPageBreak;
        std::function<QString(std::size_t)> text;
    };
    // Features draw into a row. A decorator draws over the row's background before the text (the
    // highlights of found text) and returns the area it filled, where the text of the selected row
    // is drawn dark, so that it stays readable on the highlight. A text painter draws the text
    // itself (a marked-up line) and says whether it did; the first that does wins, and without one
    // the row's plain text is drawn.
    using Decorator = std::function<QRegion(QPainter&, const QRect& cell, int textLeft, std::size_t row)>;
    using TextPainter = std::function<bool(QPainter&, const QRect& cell, int textLeft, std::size_t row)>;
    enum class Kind { List, Page };

    ReportGrid(Kind kind, const QString& objectName, QWidget* parent = nullptr);

    void setRows(Rows rows);
    // Drawn in the order they were added.
    void addDecorator(Decorator decorator);
    void addTextPainter(TextPainter painter);
    // The rows changed; fromTop: show them from the first row with none selected.
    void refresh(bool fromTop);

    void setFontPixelSize(int pixels);
    int fontPixelSize() const { return fontPixels_; }
    int rowHeight() const { return rowHeight_; }
    void setStripes(bool on, const QColor& stripe);
    void setSelectedColor(const QColor& c);
    const QColor& selectedColor() const { return selectedColor_; }

    std::size_t rowCount() const { return rowCount_; }
    std::size_t topRow() const;
    // Whole rows that fit the visible height.
    std::size_t visibleRows() const;
    void setTopRow(std::size_t row);
    std::ptrdiff_t selectedRow() const { return selected_; }
    void selectRow(std::ptrdiff_t row);

    // The list view's page keys: a screen down (when that does not pass the last screen) or up.
    void screenDown();
    void screenUp();
    void toFirstRow();
    void toLastRow();

    // "go to page" as typed so far (empty when it is closed).
    const QString& typedPage() const { return typed_; }

    // The colour a row gets as its background (for tests of the stripes).
    QColor rowBackground(std::size_t row) const;

signals:
    void goToPage(int page);
    // The page view's keys (when no window shortcut took them first): Page Down and Page Up (+1,
    // -1), Ctrl+End and Ctrl+Home (to the last and the first page: +1, -1).
    void pageStep(int direction);
    void pageEdge(int direction);
    void rowClicked(std::size_t row);
    // The same with the x of the click in the grid's visible area (as the painters draw).
    void rowClickedAt(std::size_t row, int x);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBars();
    void ensureVisible(std::size_t row);

    Kind kind_;
    Rows rows_;
    std::vector<Decorator> decorators_;
    std::vector<TextPainter> textPainters_;
    std::size_t rowCount_ = 0;
    int fontPixels_ = kDesignFontPixels;
    int rowHeight_ = kDesignRowHeight;
    bool stripes_ = true;
    QColor stripe_{0xD8, 0xD8, 0xD8};
    QColor selectedColor_{0x24, 0x48, 0xE1};
    std::ptrdiff_t selected_ = -1;
    QString typed_;
};

} // namespace rr::ui
