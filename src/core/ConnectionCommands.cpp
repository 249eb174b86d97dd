/*
 * Wires the server's connection-level commands to the supervisor, the host and the optional
 * callbacks in Actions. attach runs before the client starts; after that each handler forwards the
 * frame or a part of it, and an empty callback is skipped.
 */
#include "core/ConnectionCommands.h"

#include "core/Registry.h"
#include "net/CommandText.h"
#include "net/Frame.h"

namespace rr::core {

ConnectionCommands::ConnectionCommands(net::Supervisor& supervisor, Host& host, std::string keyMask,
                                       Actions actions)
    : supervisor_(supervisor), host_(host), keyMask_(std::move(keyMask)), actions_(std::move(actions)) {}

void ConnectionCommands::attach(Registry& r) {
    // An OK reply whose word is "INIT" counts as the greeting's acceptance too.
    const auto greeted = [this](int, std::string_view) {
        if (actions_.greeted) actions_.greeted();
    };
    r.okReply("INIT", greeted);
    r.okReply("INITC", greeted);
    r.command("KILLCLIENT", [this](std::string_view) {
        // The status line goes out before terminateClient ends the client.
        host_.status("the server ended the client (KILLCLIENT)");
        host_.terminateClient();
    });
    r.command("CHNGSERV", [this](std::string_view frame) {
        // Everything from position 11 of the command text is handed to the supervisor unparsed.
        supervisor_.changeServer(net::FieldReader(net::commandText(frame)).rawFrom(11));
    });
    r.command("RESTARTCLN", [this](std::string_view) { host_.restartClient("command RESTARTCLN"); });
    r.command("SETCKEY", [this](std::string_view frame) {
        // The automatic login starts with the key of this connection only.
        if (supervisor_.setCryptKey(frame, true, keyMask_) && actions_.keySet) actions_.keySet();
    });
    // A new key goes in without the mask and without calling keySet, so in this file keySet fires
    // only for SETCKEY.
    r.command("SETNEWCKEY", [this](std::string_view frame) { supervisor_.setCryptKey(frame, false, {}); });
    r.command("REQSERVER", [this](std::string_view frame) { supervisor_.setRequestServer(frame); });
    r.command("FLUSHCACHE", [this](std::string_view) {
        if (actions_.flushCache) actions_.flushCache();
    });
}

} // namespace rr::core
