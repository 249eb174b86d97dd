// The wait overlay (TFormWait) as the features see it: shown over the tab control while a long
// request runs, closed by the answer or by its own time-out. One overlay serves every feature; the
// window builds it and hands it to each feature that waits (folders, report lists, search, viewer).
#pragma once

namespace rr::session {

class WaitView {
public:
    static constexpr int kFrameInterval = 500; // ms per frame of the animation

    virtual ~WaitView() = default;

    // Shows the overlay; it closes by itself after timeoutMs. Showing it while it shows starts the
    // time-out and the animation again. Callers that must not restart it ask waitShowing() first.
    virtual void showWait(int timeoutMs) = 0;
    // Stops its timers and closes it; nothing happens when it is not showing.
    virtual void closeWait() = 0;
    virtual bool waitShowing() const = 0;
    // Time per animation frame (kFrameInterval; a file transfer slows it down while it runs).
    virtual void setFrameInterval(int ms) = 0;
};

// Shows nothing: the features' overlay until a window hands them its own, and the headless client's.
class NullWaitView final : public WaitView {
public:
    void showWait(int) override {}
    void closeWait() override {}
    bool waitShowing() const override { return false; }
    void setFrameInterval(int) override {}
};

} // namespace rr::session
