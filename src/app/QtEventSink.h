// Events from the worker threads reach the user-interface thread as queued calls, in the order
// they were posted.
#pragma once

#include <QObject>

#include <functional>

#include "net/Event.h"

namespace rr::app {

class QtEventSink final : public QObject, public net::EventSink {
    Q_OBJECT
public:
    explicit QtEventSink(std::function<void(const net::Event&)> handler, QObject* parent = nullptr);
    void post(net::Event event) override;

private:
    std::function<void(const net::Event&)> handler_;
};

} // namespace rr::app
