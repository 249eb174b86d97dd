// Puts the button "send as email" (btnPrtMail) into the viewer's controls, its window behind it
// and the outcome of a send on the status bar.
#pragma once

namespace rr::mail {
class SendMail;
} // namespace rr::mail

namespace rr::ui {

class PageHost;

class MailButton {
public:
    static void install(PageHost& host, mail::SendMail& mail);
};

} // namespace rr::ui
