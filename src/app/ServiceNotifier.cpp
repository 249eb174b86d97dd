#include "app/ServiceNotifier.h"

#include <cstdlib>
#include <string>

#ifdef RR_HAVE_SYSTEMD
#include <systemd/sd-daemon.h>
#endif

#include "common/Text.h"

namespace rr::app {

namespace {

// The status text is one line: the service manager's protocol separates its fields by line feeds,
// and escaping them keeps a server's text from adding a field.
std::string oneLine(std::string_view text) {
    return escapeControls(text);
}

} // namespace

ServiceNotifier::ServiceNotifier() {
#ifdef RR_HAVE_SYSTEMD
    const char* socket = std::getenv("NOTIFY_SOCKET");
    active_ = socket && *socket;
    std::uint64_t usec = 0;
    if (active_ && sd_watchdog_enabled(0, &usec) > 0 && usec > 0)
        watchdogPeriod_ = std::chrono::milliseconds(static_cast<std::int64_t>(usec / 2000));
#endif
}

void ServiceNotifier::notify(const std::string& state) {
#ifdef RR_HAVE_SYSTEMD
    if (active_) sd_notify(0, state.c_str());
#else
    (void)state;
#endif
}

void ServiceNotifier::ready(std::string_view status) {
    if (ready_) return;
    ready_ = true;
    notify("READY=1\nSTATUS=" + oneLine(status));
}

void ServiceNotifier::status(std::string_view status) {
    notify("STATUS=" + oneLine(status));
}

void ServiceNotifier::watchdog() {
    notify("WATCHDOG=1");
}

void ServiceNotifier::stopping() {
    notify("STOPPING=1");
}

} // namespace rr::app
