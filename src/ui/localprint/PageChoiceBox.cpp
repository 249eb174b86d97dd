/*
 * Builds the page choice panel on a grid. Row 0 holds range mode with the "from" and "to" fields,
 * row 1 list mode with the list field, and row 2 the two background choices with their pictures.
 * Clicking a label or picture checks its radio button, and a key filter on the three fields limits
 * what can be typed and switches the mode. show() fills the widgets, selection() reads them back
 * unparsed, and choose() resolves them into page numbers.
 */
#include "ui/localprint/PageChoiceBox.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>

#include "ui/ClickableLabel.h"

namespace rr::ui {

namespace {

// A small page with lines, striped or plain, beside the background choices.
QPixmap pagePicture(bool striped) {
    // Draws five rows 4 pixels apart on a 36x24 picture. When striped, rows 1 and 3 get a grey
    // band. The black bar width 20 + (i*7)%10 gives 20, 27, 24, 21 and 28 for i = 0..4, so the
    // lines look ragged like text.
    QPixmap pm(36, 24);
    pm.fill(Qt::white);
    QPainter p(&pm);
    for (int i = 0; i < 5; ++i) {
        const int y = 2 + i * 4;
        if (striped && i % 2 == 1) p.fillRect(1, y, 34, 4, QColor(216, 216, 216));
        p.fillRect(4, y + 1, 20 + (i * 7) % 10, 2, Qt::black);
    }
    p.setPen(Qt::gray);
    p.drawRect(0, 0, 35, 23);
    return pm;
}

} // namespace

PageChoiceBox::PageChoiceBox(QWidget* parent) : QWidget(parent) {
    setObjectName("pnlPageChoice");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto label = [this](const char* name, const char* text) {
        auto* l = new ClickableLabel(this);
        l->setObjectName(name);
        l->setText(text);
        return l;
    };
    auto edit = [this](const char* name, int width) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setFixedWidth(width);
        // Every key press for the field passes through eventFilter below before the field sees it.
        e->installEventFilter(this);
        return e;
    };
    rbRange = new QRadioButton(this);
    rbRange->setObjectName("rbRange");
    rbList = new QRadioButton(this);
    rbList->setObjectName("rbList");
    // Each button group makes its pair exclusive, so exactly one mode and one background choice
    // can be checked.
    auto* modes = new QButtonGroup(this);
    modes->addButton(rbRange);
    modes->addButton(rbList);
    auto* lblFrom = label("lblPDFFromPage", "from page");
    auto* lblTo = label("lblPDFToPage", "to page");
    auto* lblList = label("lblPageList", "pages:");
    edtFromPage = edit("edtFromPage", 60);
    edtToPage = edit("edtToPage", 60);
    edtPageList = edit("edtPageList", 220);
    grid->addWidget(rbRange, 0, 0);
    grid->addWidget(lblFrom, 0, 1);
    grid->addWidget(edtFromPage, 0, 2);
    grid->addWidget(lblTo, 0, 3);
    grid->addWidget(edtToPage, 0, 4);
    grid->addWidget(rbList, 1, 0);
    grid->addWidget(lblList, 1, 1);
    grid->addWidget(edtPageList, 1, 2, 1, 3);

    rbNoBackground = new QRadioButton(this);
    rbNoBackground->setObjectName("rbNoBackground");
    rbWithBackground = new QRadioButton(this);
    rbWithBackground->setObjectName("rbWithBackground");
    auto* backgrounds = new QButtonGroup(this);
    backgrounds->addButton(rbNoBackground);
    backgrounds->addButton(rbWithBackground);
    auto* image1 = new ClickableLabel(this);
    image1->setObjectName("Image1");
    image1->setPixmap(pagePicture(false));
    auto* image2 = new ClickableLabel(this);
    image2->setObjectName("Image2");
    image2->setPixmap(pagePicture(true));
    grid->addWidget(rbNoBackground, 2, 0);
    grid->addWidget(image1, 2, 1);
    grid->addWidget(rbWithBackground, 2, 2);
    grid->addWidget(image2, 2, 3);

    connect(lblFrom, &ClickableLabel::clicked, rbRange, [this] { rbRange->setChecked(true); });
    connect(lblTo, &ClickableLabel::clicked, rbRange, [this] { rbRange->setChecked(true); });
    connect(lblList, &ClickableLabel::clicked, rbList, [this] { rbList->setChecked(true); });
    connect(image1, &ClickableLabel::clicked, rbNoBackground, [this] { rbNoBackground->setChecked(true); });
    connect(image2, &ClickableLabel::clicked, rbWithBackground,
            [this] { rbWithBackground->setChecked(true); });
    // Starts in range mode with plain pages, so selection() and withBackground() have a checked
    // choice even before show() runs.
    rbRange->setChecked(true);
    rbNoBackground->setChecked(true);
}

bool PageChoiceBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool list = watched == edtPageList;
        // Keys that type a character: digits, "," in the list, backspace; every other is dropped.
        if (!text.isEmpty() && text.at(0).isPrint()) {
            const QChar c = text.at(0);
            // A printable character is swallowed (true) unless it is an ASCII digit, or a "," in
            // the list field. For example, "a" or "," in edtFromPage is dropped, while "," in
            // edtPageList passes and checks rbList. Non-ASCII digits are dropped by the code-point
            // test.
            if (!(c.isDigit() && c.unicode() < 128) && !(list && c == ',')) return true;
        } else if (key->key() != Qt::Key_Backspace) {
            // Keys that type nothing and are not backspace, such as arrows, Delete or Enter, pass
            // through without changing the mode.
            return QWidget::eventFilter(watched, event);
        }
        (list ? rbList : rbRange)->setChecked(true);
    }
    return QWidget::eventFilter(watched, event);
}

void PageChoiceBox::show(const localprint::PageSelection& s, bool withBackground) {
    edtFromPage->setText(QString::fromStdString(s.fromText));
    edtToPage->setText(QString::fromStdString(s.toText));
    edtPageList->setText(QString::fromStdString(s.listText));
    (s.listMode ? rbList : rbRange)->setChecked(true);
    (withBackground ? rbWithBackground : rbNoBackground)->setChecked(true);
}

// Copies the texts verbatim; no parsing happens here, so malformed input surfaces only in
// resolve().
localprint::PageSelection PageChoiceBox::selection(int pageCount) const {
    localprint::PageSelection s;
    s.pageCount = pageCount;
    s.listMode = rbList->isChecked();
    s.fromText = edtFromPage->text().toStdString();
    s.toText = edtToPage->text().toStdString();
    s.listText = edtPageList->text().toStdString();
    return s;
}

void PageChoiceBox::setRange(const localprint::PageSelection& s) {
    edtFromPage->setText(QString::fromStdString(s.fromText));
    edtToPage->setText(QString::fromStdString(s.toText));
}

std::vector<int> PageChoiceBox::choose(int pageCount, localprint::PageSelection& selection, QString& error) {
    selection = this->selection(pageCount);
    std::vector<int> chosen;
    try {
        // Only NotANumber is caught here; any other exception from resolve() passes to the caller.
        chosen = selection.resolve();
    } catch (const localprint::NotANumber& e) {
        error = QString::fromStdString(e.what());
        return {};
    }
    // Writes the range texts back into the fields in the state resolve() left them in selection.
    // This runs only after a successful resolve.
    setRange(selection);
    return chosen;
}

bool PageChoiceBox::withBackground() const {
    return rbWithBackground->isChecked();
}

} // namespace rr::ui
