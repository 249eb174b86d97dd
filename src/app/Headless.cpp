#include "app/Headless.h"

#include <QCoreApplication>

#include "app/ClientCore.h"
#include "app/HeadlessView.h"
#include "app/QtEventSink.h"
#include "app/QtTimerService.h"
#include "app/StatusPrinter.h"
#include "app/SystemHooks.h"

namespace rr::app {

int runHeadless(ProgramStart& start) {
    ClientCore* core = nullptr;
    QtEventSink sink([&core](const net::Event& e) {
        if (core) core->handleEvent(e);
    });
    QtTimerService timers;
    HeadlessView view(printStatusLine);
    ClientPlatform platform;
    platform.quit = [](int code) { QCoreApplication::exit(code); };
    ClientCore client(*start.startup, std::move(start.settings), std::move(platform), timers, sink, view,
                      Front::Headless);
    core = &client;
    client.session().setView(&view);
    SystemHooks hooks(client);
    client.start();
    const int rc = QCoreApplication::exec();
    core = nullptr;
    return rc;
}

} // namespace rr::app
