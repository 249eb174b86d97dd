// The client's timers as QTimers on the user-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/Timers.h"

namespace rr::app {

class QtTimerService final : public TimerService {
public:
    std::unique_ptr<Timer> create(std::string name, int intervalMs, std::function<void()> onTick) override;
};

} // namespace rr::app
