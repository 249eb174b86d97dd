/*
 * Wraps a QTimer behind the Timer interface. The QTimer lives on the thread that creates it and
 * calls the tick function each time its interval runs out. create() only builds the timer; nothing
 * ticks until start().
 */
#include "app/QtTimerService.h"

#include <QTimer>

namespace rr::app {

namespace {
class QtTimer final : public Timer {
public:
    QtTimer(std::string name, int intervalMs, std::function<void()> onTick)
        : name_(std::move(name)), onTick_(std::move(onTick)) {
        timer_.setInterval(intervalMs);
        // timer_ is declared last, so it is destroyed first and its connection goes before onTick_
        // and name_ do.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // An empty tick function makes a timeout do nothing instead of throwing
            // std::bad_function_call.
            if (onTick_) onTick_();
        });
    }
    // QTimer::start on a running timer starts its interval again from zero.
    void start() override { timer_.start(); }
    void stop() override { timer_.stop(); }
    void setInterval(int ms) override { timer_.setInterval(ms); }
    int interval() const override { return timer_.interval(); }
    bool isActive() const override { return timer_.isActive(); }
    const std::string& name() const override { return name_; }

private:
    std::string name_;
    std::function<void()> onTick_;
    QTimer timer_;
};
} // namespace

std::unique_ptr<Timer> QtTimerService::create(std::string name, int intervalMs,
                                              std::function<void()> onTick) {
    return std::make_unique<QtTimer>(std::move(name), intervalMs, std::move(onTick));
}

} // namespace rr::app
