// The wait overlay for tests: remembers what the features asked of it.
#pragma once

#include "session/WaitView.h"

namespace rr::test {

// Remembers what was asked.
class RecordingWaitView final : public session::WaitView {
public:
    void showWait(int timeoutMs) override {
        showing = true;
        lastTimeout = timeoutMs;
        ++shows;
    }
    void closeWait() override {
        if (showing) ++closes;
        showing = false;
    }
    bool waitShowing() const override { return showing; }
    void setFrameInterval(int ms) override { frameInterval = ms; }

    bool showing = false;
    int lastTimeout = 0;
    int shows = 0;
    int closes = 0;
    int frameInterval = kFrameInterval;
};

} // namespace rr::test
