// What supervision needs of a connection. The program's connections are connection threads;
// tests of the timer handlers use fakes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/Clock.h"

namespace rr::net {

enum class ConnectionType;

class Connection {
public:
    virtual ~Connection() = default;
    virtual void sendData(std::string_view commandText, std::string_view keySelector) = 0;
    virtual void setCkey(std::string key) = 0;
    // The dispatch of a key frame ("SETCKEY   ", "SETNEWCKEY") with its key: true when the key is
    // this connection's. A connection that installs the keys of its frames as it reads them takes
    // only those (a key frame of a connection replaced since, dispatched late, would install a
    // key the server of this one never gave).
    virtual bool keyFrameDispatched(std::string key) {
        setCkey(std::move(key));
        return true;
    }
    virtual void stop() = 0;
    virtual void disconnect() = 0;
    virtual bool isRunning() const = 0;
    virtual bool isConnected() const = 0;
    virtual TimePoint lastAction() const = 0;
    virtual TimePoint lastReceive() const = 0;
    // Each connection gets a number of its own; its events carry it in arg2, so that a late event
    // of a connection that was already replaced is recognised.
    virtual int generation() const = 0;
};

using ConnectionFactory = std::function<std::unique_ptr<Connection>(const std::string& host, int port,
                                                                    ConnectionType type, int generation)>;

} // namespace rr::net
