/*
 * Answers the server's keep-alive commands and records each sign of life in liveness_ with the
 * clock's current time.
 */
#include "core/KeepAlive.h"

#include "core/Registry.h"
#include "net/Frame.h"

namespace rr::core {

KeepAlive::KeepAlive(net::CommandSender& sender, const Clock& clock, net::Liveness& liveness,
                     net::ServerValues& values, std::string ownVersion,
                     std::function<void(const std::string&)> versionPanel)
    : sender_(sender), clock_(clock), liveness_(liveness), values_(values),
      ownVersion_(std::move(ownVersion)), versionPanel_(std::move(versionPanel)) {}

void KeepAlive::attach(Registry& registry) {
    registry.command("ALIVE", [this](std::string_view frame) { aliveFromServer(frame); });
    registry.command("GETALIVE", [this](std::string_view) { getAlive(); });
}

void KeepAlive::aliveFromServer(std::string_view frame) {
    liveness_.aliveSign(clock_.now());
    const net::AliveMessage m = net::parseAlive(net::commandText(frame), frame.size());
    // values_ is updated before the panel text is built, so the build shown comes from this
    // keep-alive.
    values_.apply(m);
    if (m.shownVersion && versionPanel_)
        versionPanel_("Version " + ownVersion_.substr(0, 8) + " / " + *m.shownVersion + " (" +
                      std::to_string(values_.serverBuild()) + ")");
}

void KeepAlive::getAlive() {
    liveness_.aliveSign(clock_.now());
    sender_.sendTcpData(net::aliveReply(), "-none-");
    // The receipt is marked before the reply is sent and the sending after it, so the two marks
    // bracket the send.
    liveness_.aliveSent(clock_.now());
}

} // namespace rr::core
