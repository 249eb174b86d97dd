#include "ui/ClientApp.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include "app/SystemHooks.h"
#include "common/StartTrace.h"
#include "ui/PageHost.h"

namespace rr::ui {

ClientApp::ClientApp(app::ProgramStart& start, app::ClientPlatform platform, QObject* parent)
    : QObject(parent) {
    form_ = std::make_unique<TForm1>();
    StartTrace::step("main window (TForm1)");
    sink_ = std::make_unique<app::QtEventSink>([this](const net::Event& e) {
        if (core_) core_->handleEvent(e);
    });
    if (!platform.quit) platform.quit = [](int code) { QCoreApplication::exit(code); };
    left_ = start.startup->windowLeft();
    top_ = start.startup->windowTop();
    lastWindow_ = start.startup->lastWindow();
    core_ = std::make_unique<app::ClientCore>(*start.startup, std::move(start.settings), std::move(platform),
                                              timers_, *sink_, *form_, app::Front::Windows);
    StartTrace::step("client core and its features");
    form_->attachFeatures(*core_);
    StartTrace::step("feature pages attached");
    // What the start leaves until the window is on the screen: the start's settings (a write flushed
    // to the disk) and the login window, created before any language texts can be applied.
    core_->afterWindowShown([startup = start.startup.get()] { startup->writeStartSettings(); });
    core_->afterWindowShown([this] { form_->loginForm(); });
    const std::string suffix = core_->captionSuffix();
    if (!suffix.empty()) form_->setWindowTitle(form_->windowTitle() + QString::fromStdString(suffix));

    connect(form_.get(), &TForm1::closing, this, [this] {
        windowShown(); // the start's settings go before the window's place
        rememberWindow();
        core_->terminateClient();
    });
    connect(form_.get(), &TForm1::connectRequested, this, [this] { core_->supervisor().ztconnect(); });
}

ClientApp::~ClientApp() {
    // The core's end still reports to the window, so the window goes after it. It is hidden first,
    // while the features are there (its pages tell them they were left), and its pages leave the
    // features alone when they go.
    form_->hide();
    form_->pageHost().featuresEnded();
    core_.reset();
}

void ClientApp::start() {
    // This instance's start position, or where the window was when the program last ended; the
    // window's design size, or the last one.
    QRect wanted(left_, top_, form_->width(), form_->height());
    if (lastWindow_) {
        wanted.moveTo(lastWindow_->left, lastWindow_->top);
        if (lastWindow_->width > 0 && lastWindow_->height > 0)
            wanted.setSize(QSize(lastWindow_->width, lastWindow_->height));
    }
    form_->placeOnScreen(wanted);
    form_->show();
    StartTrace::step("window shown");
    core_->start();
    StartTrace::step("client core started");
    // What can wait runs once the window is on the screen: at its first expose, or after a while
    // when it is not exposed (mapped on a hidden desktop).
    if (QWindow* window = form_->windowHandle()) window->installEventFilter(this);
    QTimer::singleShot(kShownFallbackMs, this, &ClientApp::windowShown);
}

bool ClientApp::eventFilter(QObject* watched, QEvent* event) {
    auto* window = qobject_cast<QWindow*>(watched);
    if (!shown_ && event->type() == QEvent::Expose && window && window->isExposed()) {
        window->removeEventFilter(this);
        StartTrace::step("window exposed");
        // After the expose has been handled (the window is painted).
        QTimer::singleShot(0, this, &ClientApp::windowShown);
    }
    return QObject::eventFilter(watched, event);
}

void ClientApp::windowShown() {
    if (shown_) return;
    shown_ = true;
    if (QWindow* window = form_ ? form_->windowHandle() : nullptr) window->removeEventFilter(this);
    core_->windowShown();
    StartTrace::step("start work done after the window was shown");
}

void ClientApp::rememberWindow() {
    const QRect place = form_->placeToRemember();
    app::IniSettings& settings = core_->settings();
    const int instance = core_->instance();
    settings.writeSetting("LastPosX", instance, std::to_string(place.x()));
    settings.writeSetting("LastPosY", instance, std::to_string(place.y()));
    settings.writeSetting("LastWidth", instance, std::to_string(place.width()));
    settings.writeSetting("LastHeight", instance, std::to_string(place.height()));
}

int runWindows(app::ProgramStart& start) {
    ClientApp client(start);
    app::SystemHooks hooks(client.core());
    client.start();
    return QApplication::exec();
}

} // namespace rr::ui
