// The server's commands about the connection and the client as a whole: the greeting's
// acceptance, the session keys, the request connection, a move to another server, the end and the
// restart of the client, and the emptying of the local cache.
#pragma once

#include <functional>
#include <string>

#include "core/Feature.h"
#include "core/Host.h"
#include "net/Supervisor.h"

namespace rr::core {

class ConnectionCommands final : public Feature {
public:
    struct Actions {
        std::function<void()> greeted;    // the server accepted the greeting (lamp green)
        std::function<void()> keySet;     // "SETCKEY   " installed a key: the features hear it
        std::function<void()> flushCache; // "FLUSHCACHE": cache and temp folder emptied
    };

    // keyMask unmasks the key of "SETCKEY   ".
    ConnectionCommands(net::Supervisor& supervisor, Host& host, std::string keyMask, Actions actions);

    std::string_view name() const override { return "connection"; }
    void attach(Registry& registry) override;

private:
    net::Supervisor& supervisor_;
    Host& host_;
    std::string keyMask_;
    Actions actions_;
};

} // namespace rr::core
