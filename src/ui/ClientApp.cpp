#include "ui/ClientApp.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

#include "app/PowerMonitor.h"
#include "app/SignalBridge.h"
#include "common/DateTime.h"
#include "ui/TFormLogin.h"

namespace rr::ui {

ClientApp::ClientApp(app::ProgramStart& start, app::ClientConfig config, QObject* parent) : QObject(parent) {
    form_ = std::make_unique<TForm1>();
    sink_ = std::make_unique<app::QtEventSink>([this](const net::Event& e) {
        if (core_) core_->handleEvent(e);
    });
    timers_ = std::make_unique<app::QtTimerSet>([this](TimerId id) {
        if (core_) core_->onTimer(id);
    });
    if (!config.statusLine)
        config.statusLine = [](const std::string& text) {
            std::fprintf(stderr, "%s riroridi: %s\n",
                         formatDateTime(toLocal(SystemClock::instance().now())).c_str(), text.c_str());
        };
    if (!config.quit) config.quit = [](int code) { QCoreApplication::exit(code); };
    if (!config.notice)
        config.notice = [this](const std::string& text) {
            // Shown without blocking: the connection keeps running behind it.
            auto* box = new QMessageBox(QMessageBox::Warning, "riRoridi", QString::fromStdString(text),
                                        QMessageBox::Ok, form_.get());
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        };
    config.connectionLamp = [this](Color c) { form_->setConnectionLamp(c); };
    config.versionPanel = [this](const std::string& text) {
        form_->setVersionPanel(QString::fromStdString(text));
    };
    config.closeForms = [this] {
        if (form_->loginForm()) form_->loginForm()->close();
    };
    left_ = start.startup->windowLeft();
    top_ = start.startup->windowTop();
    core_ = std::make_unique<app::ClientCore>(*start.startup, std::move(start.settings), std::move(config),
                                              *timers_, *sink_, *form_);
    form_->setSession(&core_->session());
    const std::string suffix = core_->captionSuffix();
    if (!suffix.empty()) form_->setWindowCaption(form_->windowCaption() + suffix);

    connect(form_.get(), &TForm1::closing, this, [this] { core_->terminateClient(); });
    connect(form_.get(), &TForm1::connectRequested, this, [this] { core_->supervisor().ztconnect(); });
    // The traffic lamp follows the connection threads' colour.
    trafficPoll_.setInterval(100);
    connect(&trafficPoll_, &QTimer::timeout, this,
            [this] { form_->setTrafficLamp(core_->link().trafficColor.load(std::memory_order_relaxed)); });
}

ClientApp::~ClientApp() {
    trafficPoll_.stop();
    core_.reset();
}

void ClientApp::start() {
    form_->move(left_, top_);
    form_->show();
    trafficPoll_.start();
    core_->start();
}

int runWindows(app::ProgramStart& start) {
    ClientApp client(start);
    app::SignalBridge bridge([&client] { client.core().terminateClient(); },
                             [&client] {
                                 client.core().handleEvent(net::Event{net::EvTcpInactive, 0, 0, {}});
                             });
    app::PowerMonitor power(
        [&client] { client.core().supervisor().powerSuspend(); },
        [&client] { client.core().supervisor().powerResume(); },
        [&client](const std::string& line) { client.core().exceptionLog().ExceptLog(line); });
    client.start();
    return QApplication::exec();
}

} // namespace rr::ui
