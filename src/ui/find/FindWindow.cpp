/*
 * Builds the modal find dialog: a caption, a text field, "Match case" and "Find whole words" check
 * boxes, and a right-aligned row with "search" and "cancel". A search click accepts the dialog and
 * then emits the field's text and both check states. "cancel" rejects without emitting anything.
 */
#include "ui/find/FindWindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rr::ui {

FindWindow::FindWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("TFormSearch");
    setWindowTitle("Find");
    setModal(true);
    auto* v = new QVBoxLayout(this);
    auto* caption = new QLabel("String to find:", this);
    caption->setObjectName("Label1");
    v->addWidget(caption);
    edit1_ = new QLineEdit(this);
    edit1_->setObjectName("Edit1");
    v->addWidget(edit1_);
    cbCase_ = new QCheckBox("Match case", this);
    cbCase_->setObjectName("cbCase");
    v->addWidget(cbCase_);
    cbWord_ = new QCheckBox("Find whole words", this);
    cbWord_->setObjectName("cbWord");
    v->addWidget(cbWord_);
    auto* buttons = new QHBoxLayout();
    btnSearch_ = new QPushButton("search", this);
    btnSearch_->setObjectName("btnSearch");
    btnSearch_->setDefault(true); // Enter in the text searches
    btnCancel_ = new QPushButton("cancel", this);
    btnCancel_->setObjectName("btnCancel");
    buttons->addStretch();
    buttons->addWidget(btnSearch_);
    buttons->addWidget(btnCancel_);
    v->addLayout(buttons);
    connect(btnSearch_, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// accept() hides the dialog and sets its result before the signal goes out, so receivers run with
// the window already closed. The widgets still exist, so their values can be read after closing.
void FindWindow::btnSearchClick() {
    accept();
    emit searchRequested(edit1_->text(), cbCase_->isChecked(), cbWord_->isChecked());
}

} // namespace rr::ui
