#include "ui/texts/TextsInstall.h"

#include <QMenu>

#include "session/Session.h"
#include "texts/Texts.h"
#include "ui/PageHost.h"
#include "ui/TForm1.h"
#include "ui/session/SessionBar.h"
#include "ui/texts/TFormGetElementText.h"
#include "ui/texts/WindowTexts.h"

namespace rr::ui {

void TextsInstall::install(PageHost& host, texts::Texts& texts) {
    TForm1& form = host.window();
    auto* windows = new WindowTexts(&form); // owned by the window
    texts.setWindows(windows);
    QObject::connect(&form, &TForm1::languageRequested, windows,
                     [&texts](const QString& code) { texts.chooseLanguage(code.toStdString()); });
    // A page or window made later takes the texts of the current language then.
    host.whenMade(
        [windows, &texts](QWidget* made) { windows->applyWithin(made, [&texts] { texts.applyAgain(); }); });
    const session::SessionState* session = host.feature<session::Session>();
    if (session == nullptr) return;
    SessionBar* header = form.sessionBar();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(header, &QWidget::customContextMenuRequested, windows,
                     [&form, &texts, session, header](const QPoint& at) {
                         if (!session->isMaster()) return;
                         QMenu menu(header);
                         menu.addAction("admin text", [&form, &texts] { showMaintenance(form, texts); });
                         menu.exec(header->mapToGlobal(at));
                     });
}

TFormGetElementText* TextsInstall::showMaintenance(TForm1& form, texts::Texts& texts) {
    auto* window = form.findChild<TFormGetElementText*>(QString(), Qt::FindDirectChildrenOnly);
    // It lists the texts of every window and page, also of those not shown yet.
    form.pageHost().makeAll();
    if (!window) window = new TFormGetElementText(texts, &form);
    window->show();
    window->raise();
    return window;
}

} // namespace rr::ui
