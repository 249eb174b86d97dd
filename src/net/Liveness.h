// When the server last showed a sign of life and when the client last sent a keep-alive. The
// dispatcher stamps every frame, the keep-alive handlers stamp the server's keep-alives and the
// client's answers, and supervision reads them to decide on a restart. User-interface thread only.
#pragma once

#include "common/Clock.h"

namespace rr::net {

class Liveness {
public:
    explicit Liveness(TimePoint now) : lastReceive_(now), lastAlive_(now), lastAliveSent_(now) {}

    TimePoint lastReceiveTime() const { return lastReceive_; }
    TimePoint lastAliveTime() const { return lastAlive_; }
    TimePoint lastAliveSentTime() const { return lastAliveSent_; }

    void frameReceived(TimePoint now) { lastReceive_ = now; }
    void aliveSign(TimePoint now) { lastAlive_ = now; }
    void aliveSent(TimePoint now) { lastAliveSent_ = now; }

private:
    TimePoint lastReceive_, lastAlive_, lastAliveSent_;
};

} // namespace rr::net
