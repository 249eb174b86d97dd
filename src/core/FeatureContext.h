// Everything the client core hands to a feature when the composition root builds it. A feature
// keeps the references it needs; all of them outlive it.
#pragma once

#include "common/Clock.h"
#include "common/SettingsStore.h"
#include "core/Folders.h"
#include "core/Host.h"
#include "net/ConnectionLink.h"
#include "net/Sender.h"
#include "net/ServerValues.h"

namespace rr::core {

struct FeatureContext {
    net::CommandSender& sender;      // sendTcpData: any thread; dropped when the connection is down
    const Clock& clock;              // "now"
    SettingsStore& settings;         // the settings file
    const Folders& folders;          // where files go
    const net::ServerValues& values; // what the server set with "SETVALUE  " and its keep-alives
    Host& host;                      // connection state, announcements, end and restart, logs
    int instance = 1;                // the running instance (1..5)
    // The thread list of supervision: a feature that runs a thread of its own enters it here while
    // the thread runs (none: not listed).
    net::ConnectionLink* threadList = nullptr;
};

} // namespace rr::core
