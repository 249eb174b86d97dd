/*
 * Lays out the shared top of a page-run dialog on a vertical column owned by the dialog. The title
 * line and the bold report name are added at construction. The button row, page counter row and
 * progress strip are appended in whatever order the caller asks for them.
 */
#include "ui/localprint/PageRunLayout.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/localprint/ProgressStrip.h"

namespace rr::ui {

// Holds only pointers into the window; the widgets and layouts belong to the window, so this
// object can be discarded after building.
PageRunLayout::PageRunLayout(QDialog& window, const char* windowTitle, const char* titleLine)
    : window_(window) {
    window.setWindowTitle(windowTitle);
    window.setModal(true);
    column_ = new QVBoxLayout(&window);
    auto* lblTitle = new QLabel(titleLine, &window);
    lblTitle->setObjectName("lblTitle");
    column_->addWidget(lblTitle);
    reportName_ = new QLabel(&window);
    reportName_->setObjectName("Label1");
    QFont bold = reportName_->font();
    bold.setBold(true);
    reportName_->setFont(bold);
    column_->addWidget(reportName_);
}

QPushButton* PageRunLayout::button(const char* name, const char* text) {
    // The button row is created on the first call only, so it sits in the column where the first
    // button was requested.
    if (buttons_ == nullptr) {
        buttons_ = new QHBoxLayout();
        column_->addLayout(buttons_);
    }
    auto* b = new QPushButton(text, &window_);
    b->setObjectName(name);
    // Auto-default is off, so focusing a row button does not make it the one Enter presses.
    b->setAutoDefault(false);
    buttons_->addWidget(b);
    return b;
}

QLabel* PageRunLayout::pageCounter(QLabel* right) {
    auto* row = new QHBoxLayout();
    auto* lblCreatePage = new QLabel("create page:", &window_);
    lblCreatePage->setObjectName("lblCreatePage");
    auto* counter = new QLabel(&window_);
    counter->setObjectName("Label3");
    row->addWidget(lblCreatePage);
    row->addWidget(counter);
    row->addStretch();
    if (right != nullptr) row->addWidget(right);
    column_->addLayout(row);
    return counter;
}

ProgressStrip* PageRunLayout::progressStrip(int width) {
    auto* strip = new ProgressStrip(width, &window_);
    column_->addWidget(strip);
    return strip;
}

} // namespace rr::ui
