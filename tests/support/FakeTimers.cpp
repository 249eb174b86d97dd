/*
 * Each fake timer registers with its service when it is created and unregisters in its destructor,
 * so the service only walks live timers. Time is a millisecond counter moved by advance(). Each
 * timer keeps the counter value at which it next falls due.
 */
#include "support/FakeTimers.h"

#include <algorithm>
#include <stdexcept>

namespace rr::test {

class FakeTimerService::FakeTimer final : public Timer {
public:
    FakeTimer(FakeTimerService& owner, std::string name, int interval, std::function<void()> onTick)
        : owner_(owner), name_(std::move(name)), interval_(interval), onTick_(std::move(onTick)) {}
    ~FakeTimer() override {
        auto& all = owner_.all_;
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
        auto it = owner_.byName_.find(name_);
        // The name entry is dropped only if it still points at this timer. A later timer created
        // under the same name may have replaced it.
        if (it != owner_.byName_.end() && it->second == this) owner_.byName_.erase(it);
    }
    void start() override {
        active_ = true;
        // An interval of 0 or less counts as 1 ms, so advance() always moves forward and cannot
        // loop on one due time.
        due_ = owner_.elapsedMs_ + std::max(1, interval_);
        owner_.starts.push_back({name_, interval_});
    }
    void stop() override { active_ = false; }
    void setInterval(int ms) override {
        interval_ = ms;
        // Only a running timer is re-timed from now. A stopped one gets its due time at its next
        // start.
        if (active_) due_ = owner_.elapsedMs_ + std::max(1, interval_);
    }
    int interval() const override { return interval_; }
    bool isActive() const override { return active_; }
    const std::string& name() const override { return name_; }

    void tick() {
        if (onTick_) onTick_();
    }

    FakeTimerService& owner_;
    std::string name_;
    int interval_;
    std::function<void()> onTick_;
    bool active_ = false;
    std::int64_t due_ = 0;
};

std::unique_ptr<Timer> FakeTimerService::create(std::string name, int intervalMs,
                                                std::function<void()> onTick) {
    auto t = std::make_unique<FakeTimer>(*this, name, intervalMs, std::move(onTick));
    // A second timer with the same name takes over the name lookup, but both stay in all_ and both
    // fire in advance().
    byName_[name] = t.get();
    all_.push_back(t.get());
    return t;
}

Timer& FakeTimerService::timer(const std::string& name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) throw std::out_of_range("no timer named " + name);
    return *it->second;
}

bool FakeTimerService::exists(const std::string& name) const {
    return byName_.count(name) != 0;
}

void FakeTimerService::fire(const std::string& name) {
    auto it = byName_.find(name);
    if (it == byName_.end()) throw std::out_of_range("no timer named " + name);
    // Fires even a stopped timer and leaves its due time unchanged.
    it->second->tick();
}

void FakeTimerService::advance(std::chrono::milliseconds d) {
    const std::int64_t end = elapsedMs_ + d.count();
    for (;;) {
        FakeTimer* next = nullptr;
        for (auto* t : all_)
            if (t->active_ && t->due_ <= end && (!next || t->due_ < next->due_)) next = t;
        if (!next) break;
        // Several timers due at the same moment give a step of 0, so the clock moves only once for
        // them.
        const std::int64_t step = next->due_ - elapsedMs_;
        if (clock_ && step > 0) clock_->advance(std::chrono::milliseconds(step));
        elapsedMs_ = next->due_;
        // Re-armed before the tick, so a handler that stops or re-times the timer has the last
        // word. For example, a 100 ms timer started at 0 and advanced by 250 fires at 100 and 200,
        // then waits at 300.
        next->due_ = elapsedMs_ + std::max(1, next->interval_);
        next->tick(); // may stop, re-time or destroy timers
    }
    // Moves the clock the rest of the way, so it ends exactly d later.
    if (clock_ && end > elapsedMs_) clock_->advance(std::chrono::milliseconds(end - elapsedMs_));
    elapsedMs_ = end;
}

} // namespace rr::test
