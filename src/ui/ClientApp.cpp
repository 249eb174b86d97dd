#include "ui/ClientApp.h"

#include <QApplication>

#include "app/SystemHooks.h"

namespace rr::ui {

ClientApp::ClientApp(app::ProgramStart& start, app::ClientPlatform platform, QObject* parent)
    : QObject(parent) {
    form_ = std::make_unique<TForm1>();
    sink_ = std::make_unique<app::QtEventSink>([this](const net::Event& e) {
        if (core_) core_->handleEvent(e);
    });
    if (!platform.quit) platform.quit = [](int code) { QCoreApplication::exit(code); };
    left_ = start.startup->windowLeft();
    top_ = start.startup->windowTop();
    lastWindow_ = start.startup->lastWindow();
    core_ = std::make_unique<app::ClientCore>(*start.startup, std::move(start.settings), std::move(platform),
                                              timers_, *sink_, *form_, app::Front::Windows);
    form_->attachFeatures(*core_);
    const std::string suffix = core_->captionSuffix();
    if (!suffix.empty()) form_->setWindowTitle(form_->windowTitle() + QString::fromStdString(suffix));

    connect(form_.get(), &TForm1::closing, this, [this] {
        rememberWindow();
        core_->terminateClient();
    });
    connect(form_.get(), &TForm1::connectRequested, this, [this] { core_->supervisor().ztconnect(); });
}

ClientApp::~ClientApp() {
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
    core_->start();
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
