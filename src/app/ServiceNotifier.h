// The print agent under systemd (a unit of Type=notify with a watchdog): it says when it is ready,
// what it is doing, and keeps the watchdog fed. Outside systemd (no NOTIFY_SOCKET) every call
// does nothing.
#pragma once

#include <chrono>
#include <string_view>

namespace rr::app {

class ServiceNotifier {
public:
    // Reads the service manager's environment (NOTIFY_SOCKET, WATCHDOG_USEC, WATCHDOG_PID).
    ServiceNotifier();

    bool active() const { return active_; }
    // Half the watchdog interval systemd set for this process, or zero without a watchdog.
    std::chrono::milliseconds watchdogPeriod() const { return watchdogPeriod_; }

    void ready(std::string_view status);
    void status(std::string_view status);
    void watchdog();
    void stopping();

private:
    void notify(const std::string& state);

    bool active_ = false;
    bool ready_ = false;
    std::chrono::milliseconds watchdogPeriod_{0};
};

} // namespace rr::app
