// The client's timers as QTimers on the user-interface thread.
#pragma once

#include <QObject>
#include <QTimer>

#include <array>
#include <functional>

#include "common/Timers.h"

namespace rr::app {

// Controls a fixed set of timers addressed by TimerId, instead of handing out timer objects one by
// one.
class QtTimerSet final : public QObject, public TimerControl {
    Q_OBJECT
public:
    explicit QtTimerSet(std::function<void(TimerId)> onTick, QObject* parent = nullptr);

    void start(TimerId id) override;
    void stop(TimerId id) override;
    void setInterval(TimerId id, int ms) override;
    int interval(TimerId id) const override;
    bool isActive(TimerId id) const override;

private:
    // There is one slot per TimerId value below Count. The constructor fills every slot, so no
    // pointer is null afterwards.
    std::array<QTimer*, static_cast<std::size_t>(TimerId::Count)> timers_{};
    std::function<void(TimerId)> onTick_;
};

} // namespace rr::app
