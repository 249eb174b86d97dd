// The window "send report as email" (FormSendMail): the report's name (bold) and the address
// (read-only), "send" and "cancel". It shows and forwards: "send" hands over to the mail feature
// and closes; the outcome goes to the status line. The status texts are hidden template labels of
// the window, so that the language texts translate them.
#pragma once

#include <QWidget>
#include <functional>

#include "mail/SendMail.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace rr::ui {

class TFormSendMail final : public QWidget {
    Q_OBJECT
public:
    explicit TFormSendMail(QWidget* mainWindow, mail::SendMail& mail);

    // btnPrtMailClick: fills the window from the feature and shows it modally (without a nested
    // event loop: the connection keeps running behind it).
    void open();
    void btnSendClick();
    void btnCancelClick() { close(); }

    // The text of a send's outcome, from the window's templates.
    QString outcomeText(mail::SendMail::Outcome outcome) const;

    // The status line the outcome goes to.
    std::function<void(const QString&)> showStatus;

private:
    QString templateText(const char* name) const;

    mail::SendMail& mail_;
    QLabel* lblReport_;
    QLineEdit* edtMailid_;
    QLabel* lblRefusal_;
    QPushButton* btnSend_;
    QPushButton* btnCancel_;
};

} // namespace rr::ui
