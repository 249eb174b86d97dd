// The note panel PanelAnnotation: a sticky note of 296 x 200 pixels over a viewer grid, with a
// strip to drag it by above the dark bar Panel6, "X" (StaticText1) that hides it, the text field
// Memo1, "delete" (Button4) and, under the text field, the line that says the note is full. It
// only shows and forwards: the mouse in the coordinates of the grid's visible area it lies on.
#pragma once

#include <QColor>
#include <QFrame>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace rr::ui {

class ClickableLabel;

class NotePanel final : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 296;
    static constexpr int kHeight = 200;
    static constexpr int kBarTop = 24; // Panel6: above it the note is dragged

    explicit NotePanel(QWidget* parent = nullptr);

    void setNoteColour(const QColor& colour);
    QColor noteColour() const { return colour_; }
    QPlainTextEdit* memo() const { return memo1_; }
    QPushButton* deleteButton() const { return button4_; }
    ClickableLabel* closeMark() const { return staticText1_; }
    QLabel* fullLine() const { return lblAnnotationFull_; }

signals:
    void dragStarted(QPoint inGrid);
    void dragMoved(QPoint inGrid);
    void dragEnded();
    void colourWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint inGrid(const QMouseEvent* event) const;

    QColor colour_;
    QWidget* panel6_ = nullptr;
    ClickableLabel* staticText1_ = nullptr;
    QPlainTextEdit* memo1_ = nullptr;
    QPushButton* button4_ = nullptr;
    QLabel* lblAnnotationFull_ = nullptr;
    bool dragging_ = false;
};

} // namespace rr::ui
