#include "ui/mail/MailButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include "mail/SendMail.h"
#include "ui/PageHost.h"
#include "ui/TForm1.h"
#include "ui/mail/TFormSendMail.h"

namespace rr::ui {

void MailButton::install(PageHost& host, mail::SendMail& mail) {
    // The window lives as long as the main window, so that the texts reach it from the start.
    auto* form = new TFormSendMail(&host.window(), mail);
    // The outcome of a send: what was asked of the server, or that nothing was sent.
    auto* note = new QLabel();
    note->setObjectName("pnlMailNote");
    note->setTextFormat(Qt::PlainText);
    host.statusBar().addPermanentWidget(note);
    form->showStatus = [note](const QString& text) { note->setText(text); };

    // The button in the viewer's panel of controls, when its pages are made.
    host.whenViewerMade([form, &mail](ViewerSurface& viewer) {
        auto* btnPrtMail = new QPushButton("send as email");
        btnPrtMail->setObjectName("btnPrtMail");
        btnPrtMail->setFocusPolicy(Qt::TabFocus);
        btnPrtMail->setEnabled(mail.mailEnabled());
        auto* row = new QHBoxLayout();
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(btnPrtMail);
        viewer.addControls(ViewerControlPlace::Printing, row);
        mail.subscribe([btnPrtMail](bool enabled) { btnPrtMail->setEnabled(enabled); });
        QObject::connect(btnPrtMail, &QPushButton::clicked, form, [form] { form->open(); });
    });
}

} // namespace rr::ui
