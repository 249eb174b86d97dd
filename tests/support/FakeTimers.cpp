#include "support/FakeTimers.h"

namespace rr::test {

void FakeTimers::start(TimerId id) {
    active_[index(id)] = true;
    starts.push_back({id, intervals_[index(id)]});
}

void FakeTimers::stop(TimerId id) {
    active_[index(id)] = false;
}

void FakeTimers::setInterval(TimerId id, int ms) {
    intervals_[index(id)] = ms;
}

int FakeTimers::interval(TimerId id) const {
    return intervals_[index(id)];
}

bool FakeTimers::isActive(TimerId id) const {
    return active_[index(id)];
}

} // namespace rr::test
