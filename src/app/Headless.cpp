#include "app/Headless.h"

#include <QCoreApplication>

#include <cstdio>

#include "app/ClientCore.h"
#include "app/HeadlessView.h"
#include "app/PowerMonitor.h"
#include "app/QtEventSink.h"
#include "app/QtTimerSet.h"
#include "app/SignalBridge.h"
#include "common/DateTime.h"

namespace rr::app {

int runHeadless(ProgramStart& start) {
    auto line = [](const std::string& text) {
        const std::string stamp = formatDateTime(toLocal(SystemClock::instance().now()));
        std::fprintf(stderr, "%s riroridi: %s\n", stamp.c_str(), text.c_str());
        std::fflush(stderr);
    };
    ClientCore* core = nullptr;
    QtEventSink sink([&core](const net::Event& e) {
        if (core) core->handleEvent(e);
    });
    QtTimerSet timers([&core](TimerId id) {
        if (core) core->onTimer(id);
    });
    HeadlessView view(line);
    ClientConfig config;
    config.statusLine = line;
    config.notice = line;
    config.quit = [](int code) { QCoreApplication::exit(code); };
    ClientCore client(*start.startup, std::move(start.settings), std::move(config), timers, sink, view);
    core = &client;
    SignalBridge bridge([&client] { client.terminateClient(); },
                        [&sink] {
                            sink.post(net::Event{net::EvTcpInactive, 0, 0, {}});
                        });
    PowerMonitor power([&client] { client.supervisor().powerSuspend(); },
                       [&client] { client.supervisor().powerResume(); }, line);
    client.start();
    const int rc = QCoreApplication::exec();
    core = nullptr;
    return rc;
}

} // namespace rr::app
