#include "ui/annotation/NotePanel.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/ClickableLabel.h"

namespace rr::ui {

NotePanel::NotePanel(QWidget* parent) : QFrame(parent) {
    setObjectName("PanelAnnotation");
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_StyledBackground);
    setNoteColour(QColor(255, 255, 113));

    panel6_ = new QWidget(this);
    panel6_->setObjectName("Panel6");
    panel6_->setGeometry(8, kBarTop, 280, 2);
    panel6_->setAttribute(Qt::WA_StyledBackground);
    panel6_->setStyleSheet(QStringLiteral("#Panel6 { background-color: #3B3B3B; }"));

    staticText1_ = new ClickableLabel(this);
    staticText1_->setObjectName("StaticText1");
    staticText1_->setText("X");
    staticText1_->setAlignment(Qt::AlignCenter);
    staticText1_->setStyleSheet("background-color: #3B3B3B; color: white; font-weight: bold;");
    staticText1_->setGeometry(kWidth - 8 - 18, 3, 18, 18);

    memo1_ = new QPlainTextEdit(this);
    memo1_->setObjectName("Memo1");
    memo1_->setGeometry(8, 32, 280, 136);
    memo1_->setTabChangesFocus(false);
    memo1_->installEventFilter(this);

    button4_ = new QPushButton(QStringLiteral("delete"), this);
    button4_->setObjectName("Button4");
    button4_->setGeometry(8, 173, 75, 24);

    // Under the text field: the note holds no more.
    lblAnnotationFull_ = new QLabel(QStringLiteral("Notatet er fullt (9999 byte)"), this);
    lblAnnotationFull_->setObjectName("lblAnnotationFull");
    lblAnnotationFull_->setGeometry(90, 173, kWidth - 90 - 8, 24);
    lblAnnotationFull_->hide();
}

void NotePanel::setNoteColour(const QColor& colour) {
    colour_ = colour;
    // A style sheet rather than the palette: the window's style sheets would paint over a palette.
    // By object name, so that the text field and the button keep their own look.
    setStyleSheet(QStringLiteral("#PanelAnnotation { background-color: %1; border: 1px solid #808040; }")
                      .arg(colour.name()));
}

bool NotePanel::eventFilter(QObject* watched, QEvent* event) {
    // While the note is typed in, its keys are the text field's: the viewer's keys on the sheet
    // (page keys, Tab and F3 of find, "go to page") do not take them.
    if (watched == memo1_ && event->type() == QEvent::ShortcutOverride) event->accept();
    return QFrame::eventFilter(watched, event);
}

QPoint NotePanel::inGrid(const QMouseEvent* event) const {
    const QPoint global = event->globalPosition().toPoint();
    return parentWidget() ? parentWidget()->mapFromGlobal(global) : global;
}

void NotePanel::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::RightButton) {
        emit colourWanted();
        return;
    }
    if ((event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) &&
        event->position().y() < kBarTop) {
        dragging_ = true;
        setCursor(Qt::SizeAllCursor);
        emit dragStarted(inGrid(event));
    }
}

void NotePanel::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (dragging_) emit dragMoved(inGrid(event));
}

void NotePanel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (dragging_) {
        dragging_ = false;
        emit dragEnded();
    }
    unsetCursor();
}

} // namespace rr::ui
