#include "app/Headless.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "app/AgentStatus.h"
#include "app/ClientCore.h"
#include "app/HeadlessView.h"
#include "app/QtEventSink.h"
#include "app/QtTimerService.h"
#include "app/ServiceNotifier.h"
#include "app/StatusPrinter.h"
#include "app/SystemHooks.h"
#include "print/PrintClient.h"

namespace rr::app {

namespace {

// The agent is ready for its service manager once it is connected, or when it has tried for this
// long and goes on waiting for the server by itself.
constexpr int kReadyWhileWaitingMs = 10000;
// The queue thread that stops taking frames for this long is stuck: the watchdog goes hungry and
// the service manager restarts the agent.
constexpr int kQueueSilenceLimitS = 30;

} // namespace

int runHeadless(ProgramStart& start) {
    start.startup->writeStartSettings(); // no window to wait for
    ClientCore* core = nullptr;
    QtEventSink sink([&core](const net::Event& e) {
        if (core) core->handleEvent(e);
    });
    QtTimerService timers;
    ServiceNotifier service;
    AgentStatus* agentStatus = nullptr;
    HeadlessView view([&service, &agentStatus](std::string_view line, LinePriority priority) {
        printStatusLine(line, priority);
        service.status(line);
        if (agentStatus && priority <= LinePriority::Warning) agentStatus->setError(std::string(line));
    });
    ClientPlatform platform;
    platform.quit = [](int code) { QCoreApplication::exit(code); };
    ClientCore client(*start.startup, std::move(start.settings), std::move(platform), timers, sink, view,
                      Front::Headless);
    core = &client;
    client.session().setView(&view);

    AgentStatus status(AgentStatus::fileIn(client.paths().baseFolder), SystemClock::instance());
    agentStatus = &status;
    if (auto* printing = client.feature<print::PrintClient>()) {
        printing->setObserver(
            [&status](const std::vector<print::ControlBlockView>& blocks) { status.jobsChanged(blocks); });
        printing->setHistoryObserver([&status](const print::FinishedJob& job) { status.jobFinished(job); });
    }

    SystemHooks hooks(client);
    client.start();

    // Once a second: the state file for "--status" and the readiness for the service manager.
    QElapsedTimer sinceStart;
    sinceStart.start();
    QTimer stateTimer;
    QObject::connect(&stateTimer, &QTimer::timeout, [&] {
        const auto& server = client.supervisor().currentServer();
        const bool connected = client.mainConnected();
        status.setServer(connected ? server.host + ":" + std::to_string(server.port) : std::string());
        status.setUser(client.session().loggedInUser());
        for (const std::string& line : status.takeFinished())
            view.statusLine(line);
        status.save();
        if (connected)
            service.ready("connected to " + server.host + ":" + std::to_string(server.port));
        else if (sinceStart.elapsed() >= kReadyWhileWaitingMs)
            service.ready("waiting for the server");
    });
    stateTimer.start(1000);

    // The watchdog is fed from the supervision of the threads: while the user-interface thread
    // runs this timer and the queue thread shows its live sign.
    QTimer watchdogTimer;
    if (service.watchdogPeriod().count() > 0) {
        QObject::connect(&watchdogTimer, &QTimer::timeout, [&] {
            if (secondsBetween(client.queue().lastLiveSign(), SystemClock::instance().now()) <=
                kQueueSilenceLimitS)
                service.watchdog();
        });
        watchdogTimer.start(static_cast<int>(service.watchdogPeriod().count()));
    }

    const int rc = QCoreApplication::exec();
    service.stopping();
    stateTimer.stop();
    status.save();
    core = nullptr;
    return rc;
}

} // namespace rr::app
