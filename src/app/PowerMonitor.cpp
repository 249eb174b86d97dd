/*
 * Subscribes to logind's PrepareForSleep signal on the system bus and maps it onto two callbacks:
 * true, before sleep, calls onSuspend, and false, after resume, calls onResume. active_ records
 * whether the subscription succeeded, and the log callback, if given, is told once which case
 * applies.
 */
#include "app/PowerMonitor.h"

#include <QDBusConnection>

namespace rr::app {

PowerMonitor::PowerMonitor(std::function<void()> onSuspend, std::function<void()> onResume,
                           std::function<void(const std::string&)> log, QObject* parent)
    : QObject(parent), onSuspend_(std::move(onSuspend)), onResume_(std::move(onResume)) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (bus.isConnected())
        active_ =
            bus.connect("org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                        "PrepareForSleep", this, SLOT(prepareForSleep(bool)));
    if (log)
        log(active_ ? "power notifications: following logind's PrepareForSleep"
                    : "power notifications: no system bus with logind; suspend and resume are noticed by the "
                      "keep-alive supervision only");
}

void PowerMonitor::prepareForSleep(bool start) {
    if (start) {
        if (onSuspend_) onSuspend_();
    } else if (onResume_) {
        onResume_();
    }
}

} // namespace rr::app
