/*
 * Wraps every timer made by the inner service so that its tick runs inside a try block.
 */
#include "core/GuardedTimers.h"

namespace rr::core {

std::unique_ptr<Timer> GuardedTimers::create(std::string name, int intervalMs, std::function<void()> onTick) {
    return inner_.create(std::move(name), intervalMs, [this, tick = std::move(onTick)] {
        try {
            if (tick) tick();
        } catch (const std::exception& e) {
            // Without an error handler the exception is rethrown unchanged; only std::exception is
            // caught here.
            if (!onError_) throw;
            onError_(e);
        }
    });
}

} // namespace rr::core
