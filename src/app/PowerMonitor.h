// Suspend and resume of the machine, from logind's PrepareForSleep signal on the system bus: before
// a suspend the main connection is taken down, after the resume a new one is opened at once.
// Without a system bus (containers, some kiosks) the keep-alive supervision notices a dead
// connection after a resume instead; that is said once in the log.
#pragma once

#include <QObject>

#include <functional>
#include <string>

namespace rr::app {

class PowerMonitor final : public QObject {
    Q_OBJECT
public:
    PowerMonitor(std::function<void()> onSuspend, std::function<void()> onResume,
                 std::function<void(const std::string&)> log, QObject* parent = nullptr);
    bool active() const { return active_; }

private slots:
    void prepareForSleep(bool start);

private:
    std::function<void()> onSuspend_;
    std::function<void()> onResume_;
    bool active_ = false;
};

} // namespace rr::app
