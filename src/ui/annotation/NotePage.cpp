/*
 * Connects the note feature to the viewer's widgets as its NoteView. install makes one NotePage
 * for each viewer. That page puts the postit and postitok images among the viewer's controls and
 * places a NotePanel in the list grid's viewport. Clicks, drags, colour requests and text edits go
 * to the Annotations object, which answers through the NoteView methods to show, move, colour or
 * hide the panel. The panel is moved into whichever grid is active and placed at its stored
 * position less that grid's scroll offsets. memoChanged keeps the text within
 * annotation::kMaxNoteBytes of UTF-8 before reporting it.
 */
#include "ui/annotation/NotePage.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextCursor>

#include "annotation/Annotations.h"
#include "ui/ClickableLabel.h"
#include "ui/PageHost.h"
#include "ui/QtText.h"
#include "ui/TForm1.h"
#include "ui/annotation/NotePanel.h"
#include "ui/viewer/ReportGrid.h"

namespace rr::ui {

namespace {

constexpr int kImageSize = 32;

// A sticky note with a turned-down corner; the report's note carries lines of writing.
QPixmap notePicture(bool written) {
    QPixmap pm(kImageSize, kImageSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor paper = written ? QColor(255, 255, 113) : QColor(250, 250, 220);
    QPainterPath note;
    note.moveTo(3, 3);
    note.lineTo(29, 3);
    note.lineTo(29, 21);
    note.lineTo(21, 29);
    note.lineTo(3, 29);
    note.closeSubpath();
    p.setPen(QPen(QColor(0x80, 0x80, 0x40), 1));
    p.setBrush(paper);
    p.drawPath(note);
    QPainterPath corner;
    corner.moveTo(29, 21);
    corner.lineTo(21, 21);
    corner.lineTo(21, 29);
    corner.closeSubpath();
    // darker(125) gives the fold 1/1.25 of the paper's brightness, so it stands out in either
    // paper colour.
    p.setBrush(paper.darker(125));
    p.drawPath(corner);
    if (written) {
        p.setPen(QPen(QColor(0x3B, 0x3B, 0x3B), 2));
        // Three lines at y 9, 14 and 19. The last one ends at x 17 instead of 25, like the short
        // last line of a paragraph.
        for (int y : {9, 14, 19})
            p.drawLine(7, y, y == 19 ? 17 : 25, y);
    } else {
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 2));
        p.drawLine(12, 16, 20, 16); // a plus: a new note
        p.drawLine(16, 12, 16, 20);
    }
    return pm;
}

ClickableLabel* image(const char* name, bool written) {
    auto* l = new ClickableLabel();
    l->setObjectName(name);
    l->setPixmap(notePicture(written));
    l->setFixedSize(kImageSize, kImageSize);
    return l;
}

// What a character of the text field takes in UTF-8 (a surrogate half: half of the pair's four).
int utf8Bytes(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80) return 1;
    if (u < 0x800 || c.isSurrogate()) return 2;
    return 3;
}

// Only red, green and blue carry over; the alpha channel is dropped.
Color fromQColor(const QColor& c) {
    return rgb(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()),
               static_cast<unsigned>(c.blue()));
}

} // namespace

// The callback keeps references to host and notes, so both must outlive every viewer that is made.
// Each NotePage is parented to the window and deleted with it.
void NotePage::install(PageHost& host, annotation::Annotations& notes) {
    // Made with the viewer's pages; owned by the window.
    host.whenViewerMade([&host, &notes](ViewerSurface&) { new NotePage(host, notes); });
}

NotePage::NotePage(PageHost& host, annotation::Annotations& notes)
    : QObject(&host.window()), form_(host.window()), notes_(notes), featuresLive_(host.featuresLive()) {
    setObjectName("notePage");
    pageControl_ = &host.tabs();
    ViewerSurface& viewer = *host.viewer();
    tsViewer_ = &viewer.listSheet();
    tsPageViewer_ = &viewer.pageSheet();
    sgList_ = &viewer.listGrid();
    sgPage_ = &viewer.pageGrid();

    // postit and postitok at the same place; one of them is visible.
    postit_ = image("postit", false);
    // postitok starts hidden, so the images show "no note" until setNoteImage says otherwise.
    postitok_ = image("postitok", true);
    postitok_->hide();
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(postit_);
    row->addWidget(postitok_);
    row->addStretch();
    viewer.addControls(ViewerControlPlace::Notes, row);
    connect(postit_, &ClickableLabel::clicked, this, [this] { notes_.postitClick(); });
    connect(postitok_, &ClickableLabel::clicked, this, [this] { notes_.postitClick(); });

    // The panel starts hidden in the list grid's viewport. holder_ records that grid so that place
    // and the scroll handlers know which grid the panel lies in.
    panel_ = new NotePanel(sgList_->viewport());
    panel_->hide();
    holder_ = sgList_;
    connect(panel_->closeMark(), &ClickableLabel::clicked, this, [this] { notes_.hideNote(); });
    connect(panel_->deleteButton(), &QPushButton::clicked, this, [this] { notes_.deleteNote(); });
    connect(panel_->memo(), &QPlainTextEdit::textChanged, this, [this] { memoChanged(); });
    connect(panel_, &NotePanel::colourWanted, this, [this] { notes_.chooseColour(); });
    connect(panel_, &NotePanel::dragStarted, this, [this](QPoint p) { notes_.dragStart(p.x(), p.y()); });
    connect(panel_, &NotePanel::dragMoved, this, [this](QPoint p) { notes_.dragMove(p.x(), p.y()); });
    connect(panel_, &NotePanel::dragEnded, this, [this] { notes_.dragEnd(); });
    // The note lies on the grid's rows: it moves when they scroll.
    for (ReportGrid* grid : {sgList_.data(), sgPage_.data()}) {
        // Only the grid that holds the panel re-places it; scrolling the other grid leaves the
        // panel alone.
        connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, grid] {
            if (holder_ == grid) place();
        });
        connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, grid] {
            if (holder_ == grid) place();
        });
    }

    // tsViewerShow: after the viewer's own tab handling (connected before this).
    connect(pageControl_, &QTabWidget::currentChanged, this, [this] {
        // The feature hears nothing when a tab other than the two viewer pages becomes current.
        if (activeGrid()) notes_.viewerPageShown();
    });
    // The page registers last, so every NoteView call finds the panel and the images already made.
    notes_.setView(this);
}

NotePage::~NotePage() {
    // The view is cleared only while the shared flag says the notes still exist; otherwise notes_
    // would refer to a destroyed object.
    if (*featuresLive_) notes_.setView(nullptr);
}

ReportGrid* NotePage::activeGrid() const {
    QWidget* active = pageControl_ ? pageControl_->currentWidget() : nullptr;
    if (active != nullptr && active == tsViewer_) return sgList_;
    if (active != nullptr && active == tsPageViewer_) return sgPage_;
    return nullptr;
}

void NotePage::moveIntoActiveGrid() {
    ReportGrid* grid = activeGrid();
    // Does nothing when no viewer page is active or the panel already lies in the active grid.
    if (!grid || grid == holder_) return;
    // setParent hides a widget, so the visibility is read first and restored afterwards.
    const bool visible = !panel_->isHidden();
    panel_->setParent(grid->viewport());
    holder_ = grid;
    panel_->setVisible(visible);
}

void NotePage::place() {
    if (!holder_) return;
    // A note at (100, 500) in a grid scrolled 0 across and 300 down lands at (100, 200) in the
    // viewport.
    panel_->move(left_ - holder_->horizontalScrollBar()->value(),
                 top_ - holder_->verticalScrollBar()->value());
}

void NotePage::setNoteImage(bool hasNote) {
    postitok_->setVisible(hasNote);
    postit_->setVisible(!hasNote);
}

void NotePage::showNote(int left, int top, Color colour, const std::string& text) {
    left_ = left;
    top_ = top;
    // A new line at every line break: carriage return, line feed, or both.
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // "\r\n" is replaced first so that it becomes a single "\n". Replacing '\r' first would turn
    // "a\r\nb" into two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    {
        const QSignalBlocker quiet(panel_->memo()); // filling the field is no change of the note
        // An unchanged text is not set again, so the cursor stays where it is.
        if (panel_->memo()->toPlainText() != shown) panel_->memo()->setPlainText(shown);
    }
    // The panel moves into the active grid before place, so the offsets come from the new holder's
    // scroll bars.
    moveIntoActiveGrid();
    place();
    panel_->setNoteColour(toQColor(colour));
    panel_->show();
    panel_->raise();
}

void NotePage::setNoteVisible(bool visible) {
    // Only a show moves the panel; a hide leaves it in the grid it is in.
    if (visible) moveIntoActiveGrid();
    place();
    panel_->setVisible(visible);
    if (visible) panel_->raise();
}

void NotePage::moveNote(int left, int top) {
    left_ = left;
    top_ = top;
    place();
}

void NotePage::setNoteColour(Color colour) {
    panel_->setNoteColour(toQColor(colour));
}

void NotePage::chooseColour(Color current) {
    // Made when first wanted; opened without a nested event loop.
    if (!colorDialog1_) {
        colorDialog1_ = new QColorDialog(&form_);
        colorDialog1_->setObjectName("ColorDialog1");
        colorDialog1_->setOption(QColorDialog::DontUseNativeDialog);
        // Connected once, when the dialog is made, so each close reports one colourChosen: the
        // selected colour on Accepted, nullopt on anything else.
        connect(colorDialog1_, &QColorDialog::finished, this, [this](int result) {
            notes_.colourChosen(result == QDialog::Accepted
                                    ? std::optional<Color>(fromQColor(colorDialog1_->selectedColor()))
                                    : std::nullopt);
        });
    }
    colorDialog1_->setCurrentColor(toQColor(current));
    colorDialog1_->open();
}

void NotePage::setNoteFull(bool full) {
    panel_->fullLine()->setVisible(full);
}

void NotePage::memoChanged() {
    // removeSelectedText emits textChanged again. The flag stops that nested call from measuring a
    // half-trimmed text.
    if (trimming_) return;
    QPlainTextEdit* memo = panel_->memo();
    QString text = memo->toPlainText();
    qsizetype bytes = 0;
    for (QChar c : text)
        bytes += utf8Bytes(c);
    bool refused = false;
    const auto limit = static_cast<qsizetype>(annotation::kMaxNoteBytes);
    if (bytes > limit) {
        // The field takes no more: what was just typed or pasted (before the cursor) goes again.
        refused = true;
        QTextCursor cursor = memo->textCursor();
        const int end = cursor.position();
        int start = end;
        qsizetype excess = bytes - limit;
        // The loop walks back from the cursor until the removed characters cover the excess. With
        // a limit of 9999, pasting "abc" so the text reaches 10002 bytes gives an excess of 3, and
        // those three characters go again.
        while (start > 0 && excess > 0) {
            --start;
            excess -= utf8Bytes(text[start]);
        }
        // If the first removed unit is a low surrogate, its high half before it goes too.
        if (start > 0 && text[start].isLowSurrogate()) --start; // never half a pair
        trimming_ = true;
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        // Excess remains when the cursor stood too near the start. Then the rest is cut from the
        // end: after movePosition, the anchor is at the end, and setPosition with KeepAnchor
        // selects from cut to the end.
        if (excess > 0) { // nothing before the cursor to take: the end goes
            cursor.movePosition(QTextCursor::End);
            text = memo->toPlainText();
            int cut = static_cast<int>(text.size());
            while (cut > 0 && excess > 0)
                excess -= utf8Bytes(text[--cut]);
            if (cut > 0 && text[cut].isLowSurrogate()) --cut;
            cursor.setPosition(cut, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        memo->setTextCursor(cursor);
        trimming_ = false;
        // The text is read again, so the reported text is what the field now holds.
        text = memo->toPlainText();
    }
    const QByteArray utf8 = text.toUtf8();
    // The view points into the local utf8 buffer and is only valid during this call. refused tells
    // the feature that the field turned input away.
    notes_.textChanged(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), refused);
}

} // namespace rr::ui
