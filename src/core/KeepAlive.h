// The server's keep-alives: "ALIVE     " carries the server's version and build (shown in the
// version panel), "GETALIVE  " asks for the client's keep-alive, answered at once.
#pragma once

#include <functional>
#include <string>

#include "common/Clock.h"
#include "core/Feature.h"
#include "net/Liveness.h"
#include "net/Sender.h"
#include "net/ServerValues.h"

namespace rr::core {

class KeepAlive final : public Feature {
public:
    // versionPanel receives "Version <own> / <server> (<build>)" after every long enough keep-alive.
    KeepAlive(net::CommandSender& sender, const Clock& clock, net::Liveness& liveness,
              net::ServerValues& values, std::string ownVersion,
              std::function<void(const std::string&)> versionPanel);

    std::string_view name() const override { return "keep-alive"; }
    void attach(Registry& registry) override;

    void aliveFromServer(std::string_view frame);
    void getAlive();

private:
    net::CommandSender& sender_;
    const Clock& clock_;
    net::Liveness& liveness_;
    net::ServerValues& values_;
    std::string ownVersion_;
    std::function<void(const std::string&)> versionPanel_;
};

} // namespace rr::core
