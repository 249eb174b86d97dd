/*
 * A mutex guards the out-message list because the print worker adds messages from its own thread.
 */
#include "support/FakeHost.h"

namespace rr::test {

bool FakeHost::putOutMessage(std::string text) {
    std::lock_guard lock(mutex_);
    if (outTableFull) return false;
    out_.push_back(std::move(text));
    return true;
}

std::vector<std::string> FakeHost::outMessages() const {
    std::lock_guard lock(mutex_);
    return out_;
}

} // namespace rr::test
