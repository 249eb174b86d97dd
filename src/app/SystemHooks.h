// The process's signals and the machine's power notices, wired to a client core alike for the
// window and the headless client: SIGINT/SIGTERM/SIGHUP end the client, SIGUSR1 is the outside
// supervisor's inactivity notice, a suspend takes the connection down and a resume opens a new one.
#pragma once

#include <memory>

namespace rr::app {

class ClientCore;
class PowerMonitor;
class SignalBridge;

class SystemHooks {
public:
    explicit SystemHooks(ClientCore& core);
    ~SystemHooks();
    SystemHooks(const SystemHooks&) = delete;
    SystemHooks& operator=(const SystemHooks&) = delete;

private:
    std::unique_ptr<SignalBridge> signals_;
    std::unique_ptr<PowerMonitor> power_;
};

} // namespace rr::app
