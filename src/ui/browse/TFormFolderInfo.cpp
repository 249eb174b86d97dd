/*
 * Builds the folder information window and fills it on request. The constructor creates one hidden
 * label per sentence template, named and seeded from a default FolderInfoTemplates. templates()
 * reads those labels back by the same names, so any text set on them later is what counts. showFor
 * hands the page's record, the page and the current templates to folderInfoSentences, writes the
 * six sentences into their labels, sizes the window and places it under the button. The two name
 * tables here and in templates() must pair the same names with the same fields, or a template
 * reads back empty.
 */
#include "ui/browse/TFormFolderInfo.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/FramePainter.h"
#include "ui/PlainLabel.h"
#include "ui/QtText.h"

namespace rr::ui {

namespace {

// Searches all descendants by object name. A missing label yields a null QString, which becomes an
// empty template.
QString templateOf(const QWidget& window, const char* name) {
    const auto* l = window.findChild<QLabel*>(name);
    return l ? l->text() : QString();
}

} // namespace

TFormFolderInfo::TFormFolderInfo(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName("FormFolderInfo");
    setWindowTitle("info");
    setMinimumWidth(300);

    // The templates: hidden labels, so that the language texts reach them.
    const browse::FolderInfoTemplates design;
    // Object name and default text for each template. These names must match the table in
    // templates().
    const std::pair<const char*, const std::string*> templates[] = {
        {"lblAv1", &design.av1},     {"lblAvn", &design.avn},       {"lblSh1", &design.sh1},
        {"lblShn", &design.shn},     {"lblAr1", &design.ar1},       {"lblPAV", &design.pav},
        {"lblPSH", &design.psh},     {"lblPAR", &design.par},       {"lblDay", &design.day},
        {"lblDays", &design.days},   {"lblMonth1", &design.week},   {"lblMonths1", &design.weeks},
        {"lblMonth", &design.month}, {"lblMonths", &design.months}, {"lblYear", &design.year},
        {"lblYears", &design.years}};
    for (const auto& [name, text] : templates)
        plainLabel(this, name, fromUtf8(*text))->hide();

    label1_ = plainLabel(this, "Label1");
    // Only the folder name line is bold; the other labels keep the window's font.
    QFont bold = label1_->font();
    bold.setBold(true);
    label1_->setFont(bold);
    lblAvailable_ = plainLabel(this, "lblAvailable");
    lblShow_ = plainLabel(this, "lblShow");
    lblArchived_ = plainLabel(this, "lblArchived");
    // The archived sentence starts hidden. showFor sets its text, but nothing in this file shows
    // it.
    lblArchived_->hide();
    auto* lblPeriod = plainLabel(this, "lblPeriod", "reports are:");
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    lblPeriodAvailable_ = plainLabel(panel, "lblPeriodAvailable");
    lblPeriodShow_ = plainLabel(panel, "lblPeriodShow");
    lblPeriodArchived_ = plainLabel(panel, "lblPeriodArchived");
    lblPeriodArchived_->hide();
    auto* panelBox = new QVBoxLayout(panel);
    panelBox->addWidget(lblPeriodAvailable_);
    panelBox->addWidget(lblPeriodShow_);
    panelBox->addWidget(lblPeriodArchived_);
    button1_ = new QPushButton("close", this);
    button1_->setObjectName("Button1");

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(12, 10, 12, 10);
    box->addWidget(label1_);
    box->addWidget(lblAvailable_);
    box->addWidget(lblShow_);
    box->addWidget(lblArchived_);
    box->addWidget(lblPeriod);
    box->addWidget(panel);
    box->addWidget(button1_, 0, Qt::AlignRight);
    connect(button1_, &QPushButton::clicked, this, &TFormFolderInfo::Button1Click);
    new FramePainter(this, 0, 0);
}

browse::FolderInfoTemplates TFormFolderInfo::templates() const {
    browse::FolderInfoTemplates t;
    const std::pair<const char*, std::string*> fields[] = {
        {"lblAv1", &t.av1},     {"lblAvn", &t.avn},       {"lblSh1", &t.sh1},     {"lblShn", &t.shn},
        {"lblAr1", &t.ar1},     {"lblPAV", &t.pav},       {"lblPSH", &t.psh},     {"lblPAR", &t.par},
        {"lblDay", &t.day},     {"lblDays", &t.days},     {"lblMonth1", &t.week}, {"lblMonths1", &t.weeks},
        {"lblMonth", &t.month}, {"lblMonths", &t.months}, {"lblYear", &t.year},   {"lblYears", &t.years}};
    for (const auto& [name, field] : fields)
        *field = templateOf(*this, name).toStdString();
    return t;
}

void TFormFolderInfo::showFor(const browse::FolderInfo& info, browse::ListPage page, const QString& folder,
                              const QWidget& button, const QColor& colour) {
    page_ = page;
    // The palette's Window role is this top-level window's background, so `colour` becomes its
    // fill.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colour);
    setPalette(pal);
    label1_->setText(folder);
    // The templates are read again on each call, so label texts replaced since the last call take
    // effect.
    const browse::FolderInfoSentences s = browse::folderInfoSentences(info, page, templates());
    lblAvailable_->setText(fromUtf8(s.available));
    lblShow_->setText(fromUtf8(s.shown));
    lblArchived_->setText(fromUtf8(s.archived));
    lblPeriodAvailable_->setText(fromUtf8(s.periodAvailable));
    lblPeriodShow_->setText(fromUtf8(s.periodShown));
    lblPeriodArchived_->setText(fromUtf8(s.periodArchived));
    // The size must follow the new sentences before placing, because the move uses width(). For
    // example, a button whose bottom-right corner is at global (500, 80) and a width of 320 put
    // the window at (180, 80).
    adjustSize();
    // Just below the button, its right edge at the button's right edge.
    const QPoint below = button.mapToGlobal(QPoint(button.width(), button.height()));
    move(below.x() - width(), below.y());
    show();
    raise();
}

} // namespace rr::ui
