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
    core_ = std::make_unique<app::ClientCore>(*start.startup, std::move(start.settings), std::move(platform),
                                              timers_, *sink_, *form_, app::Front::Windows);
    form_->attachFeatures(*core_);
    const std::string suffix = core_->captionSuffix();
    if (!suffix.empty()) form_->setWindowTitle(form_->windowTitle() + QString::fromStdString(suffix));

    connect(form_.get(), &TForm1::closing, this, [this] { core_->terminateClient(); });
    connect(form_.get(), &TForm1::connectRequested, this, [this] { core_->supervisor().ztconnect(); });
}

ClientApp::~ClientApp() {
    core_.reset();
}

void ClientApp::start() {
    form_->move(left_, top_);
    form_->show();
    core_->start();
}

int runWindows(app::ProgramStart& start) {
    ClientApp client(start);
    app::SystemHooks hooks(client.core());
    client.start();
    return QApplication::exec();
}

} // namespace rr::ui
