/*
 * Builds the signal bridge and the power monitor and routes their callbacks into one client core.
 * Both objects are owned here and are destroyed with it.
 */
#include "app/SystemHooks.h"

#include "app/ClientCore.h"
#include "app/PowerMonitor.h"
#include "app/SignalBridge.h"

namespace rr::app {

SystemHooks::SystemHooks(ClientCore& core) {
    // Every callback captures the core by reference, so the core must outlive this object.
    signals_ = std::make_unique<SignalBridge>([&core] { core.terminateClient(); },
                                              [&core] {
                                                  // The inactivity notice enters the core as an
                                                  // ordinary EvTcpInactive event, on the same path the
                                                  // network events take.
                                                  core.handleEvent(net::Event{net::EvTcpInactive, 0, 0, {}});
                                              },
                                              &core.endRequestFlag());
    power_ = std::make_unique<PowerMonitor>([&core] { core.supervisor().powerSuspend(); },
                                            [&core] { core.supervisor().powerResume(); },
                                            [&core](const std::string& line) { core.exceptLog(line); });
}

SystemHooks::~SystemHooks() = default;

} // namespace rr::app
