// Turns the process's signals into calls on the user-interface thread: SIGINT, SIGTERM and SIGHUP
// end the client; SIGUSR1 is the outside supervisor's inactivity notice. The handlers only write
// the signal number into a pipe (and, for the end, set the end flag, which the client checks before
// every event it handles, so that the end does not wait behind a full event queue); the work
// happens in the event loop.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <atomic>
#include <functional>

namespace rr::app {

class SignalBridge final : public QObject {
    Q_OBJECT
public:
    SignalBridge(std::function<void()> onEnd, std::function<void()> onInactive,
                 std::atomic<bool>* endFlag = nullptr, QObject* parent = nullptr);
    ~SignalBridge() override;

private:
    void readSignals();
    std::function<void()> onEnd_;
    std::function<void()> onInactive_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace rr::app
