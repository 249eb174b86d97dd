// Timers whose handlers cannot take the event loop down: an exception that leaves a tick handler
// goes to the program's exception handler. The core hands this to supervision and the features.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "common/Timers.h"

namespace rr::core {

class GuardedTimers final : public TimerService {
public:
    using OnError = std::function<void(const std::exception&)>;
    GuardedTimers(TimerService& inner, OnError onError) : inner_(inner), onError_(std::move(onError)) {}

    std::unique_ptr<Timer> create(std::string name, int intervalMs, std::function<void()> onTick) override;

private:
    TimerService& inner_;
    OnError onError_;
};

} // namespace rr::core
