/*
 * Builds the send-mail window and turns SendMail outcomes into user text. The four outcome
 * templates are created as hidden labels named after them, and templateText finds them again by
 * object name with findChild. outcomeText fills the &parm placeholders through texts::fillTemplate
 * with the report name, the address or its length. open loads the report and address from mail_
 * and disables send with a visible reason when addressFits is false. btnSendClick calls
 * mail_.send: AddressTooLong keeps the window open with the reason, and any other outcome goes to
 * showStatus before the window closes.
 */
#include "ui/mail/TFormSendMail.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "texts/Templates.h"
#include "ui/FramePainter.h"
#include "ui/PlainLabel.h"
#include "ui/QtText.h"

namespace rr::ui {

using Outcome = mail::SendMail::Outcome;

TFormSendMail::TFormSendMail(QWidget* mainWindow, mail::SendMail& mail)
    : QWidget(mainWindow, Qt::Dialog), mail_(mail) {
    setObjectName("FormSendMail");
    setWindowTitle("send report as email");
    setWindowModality(Qt::ApplicationModal);
    setMinimumWidth(460);

    // The outcomes of "send": templates the language texts translate.
    const std::pair<const char*, const char*> templates[] = {
        {"lblMailSent", "The server sends &parm1 to &parm2."},
        {"lblMailNotSent", "No connection to the server: the report was not sent."},
        {"lblMailAddressTooLong",
         "The e-mail address has &parm characters, more than the 128 a request holds: nothing is sent."},
        {"lblMailNoReport", "No report is open: nothing is sent."}};
    // Each label only stores its text and is never shown.
    for (const auto& [name, text] : templates)
        plainLabel(this, name, QString::fromUtf8(text))->hide();

    auto* label1 = plainLabel(this, "Label1", "Report:");
    lblReport_ = plainLabel(this, "lblReport");
    QFont bold = lblReport_->font();
    bold.setBold(true);
    lblReport_->setFont(bold);
    auto* label2 = plainLabel(this, "Label2", "Mailid:");
    edtMailid_ = new QLineEdit(this);
    edtMailid_->setObjectName("edtMailid");
    edtMailid_->setReadOnly(true);
    lblRefusal_ = plainLabel(this, "lblRefusal");
    lblRefusal_->setWordWrap(true);
    QPalette red = lblRefusal_->palette();
    red.setColor(QPalette::WindowText, FramePainter::kDarkRed);
    lblRefusal_->setPalette(red);
    lblRefusal_->hide();
    btnSend_ = new QPushButton("send", this);
    btnSend_->setObjectName("btnSend");
    btnCancel_ = new QPushButton("cancel", this);
    btnCancel_->setObjectName("btnCancel");

    auto* grid = new QGridLayout(this);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(lblReport_, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(edtMailid_, 1, 1);
    grid->addWidget(lblRefusal_, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(btnSend_);
    buttons->addWidget(btnCancel_);
    grid->addLayout(buttons, 3, 0, 1, 2);
    connect(btnSend_, &QPushButton::clicked, this, &TFormSendMail::btnSendClick);
    connect(btnCancel_, &QPushButton::clicked, this, &TFormSendMail::btnCancelClick);
}

QString TFormSendMail::templateText(const char* name) const {
    // A missing label gives an empty string, which then goes through fillTemplate as it is.
    const auto* l = findChild<QLabel*>(name);
    return l ? l->text() : QString();
}

QString TFormSendMail::outcomeText(Outcome outcome) const {
    // For templates with one value; Sent fills two, the report name and the address.
    const auto fill = [](const QString& t, const std::string& v) {
        return fromUtf8(texts::fillTemplate(t.toStdString(), v));
    };
    switch (outcome) {
    case Outcome::Sent:
        return fromUtf8(texts::fillTemplate(templateText("lblMailSent").toStdString(), mail_.reportName(),
                                            mail_.mailAddress()));
    case Outcome::NotConnected:
        return templateText("lblMailNotSent");
    case Outcome::AddressTooLong:
        return fill(templateText("lblMailAddressTooLong"),
                    std::to_string(fromUtf8(mail_.mailAddress()).size()));
    // NoAddress and NoReport both end in the "no report" text, as does any value the switch does
    // not list.
    case Outcome::NoAddress:
    case Outcome::NoReport:
        break;
    }
    return templateText("lblMailNoReport");
}

void TFormSendMail::open() {
    lblReport_->setText(fromUtf8(mail_.reportName()));
    edtMailid_->setText(fromUtf8(mail_.mailAddress()));
    // Shows the start of an address longer than the field.
    edtMailid_->setCursorPosition(0);
    // An address that does not fit its field is refused here already, with the reason.
    const bool fits = mail_.addressFits();
    lblRefusal_->setText(fits ? QString() : outcomeText(Outcome::AddressTooLong));
    lblRefusal_->setVisible(!fits);
    btnSend_->setEnabled(fits);
    // Resizes first so that rect() below gives the final size for centring.
    adjustSize();
    // Moves the window so that its centre lies on the centre of the main window's frame.
    if (QWidget* main = parentWidget()) move(main->window()->frameGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

void TFormSendMail::btnSendClick() {
    const Outcome outcome = mail_.send();
    // This refusal keeps the window open and sends nothing to the status line.
    if (outcome == Outcome::AddressTooLong) {
        lblRefusal_->setText(outcomeText(outcome));
        lblRefusal_->show();
        return;
    }
    // showStatus may be unset; the window closes in either case.
    if (showStatus) showStatus(outcomeText(outcome));
    close();
}

} // namespace rr::ui
