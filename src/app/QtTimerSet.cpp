/*
 * Keeps one QTimer per TimerId, all owned by this object, and sends every timeout to one callback
 * together with the id of the timer that fired.
 */
#include "app/QtTimerSet.h"

namespace rr::app {

QtTimerSet::QtTimerSet(std::function<void(TimerId)> onTick, QObject* parent)
    : QObject(parent), onTick_(std::move(onTick)) {
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        // With this object as parent, Qt deletes the timers together with the set.
        auto* t = new QTimer(this);
        const auto id = static_cast<TimerId>(i);
        // The id is captured by value, so each timer reports its own slot. Passing this as context
        // drops the connection once the set is gone.
        connect(t, &QTimer::timeout, this, [this, id] {
            if (onTick_) onTick_(id);
        });
        timers_[i] = t;
    }
}

void QtTimerSet::start(TimerId id) {
    // There is no range check: id must be below TimerId::Count.
    timers_[static_cast<std::size_t>(id)]->start();
}
void QtTimerSet::stop(TimerId id) {
    timers_[static_cast<std::size_t>(id)]->stop();
}
void QtTimerSet::setInterval(TimerId id, int ms) {
    timers_[static_cast<std::size_t>(id)]->setInterval(ms);
}
int QtTimerSet::interval(TimerId id) const {
    return timers_[static_cast<std::size_t>(id)]->interval();
}
bool QtTimerSet::isActive(TimerId id) const {
    return timers_[static_cast<std::size_t>(id)]->isActive();
}

} // namespace rr::app
