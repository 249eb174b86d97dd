// The TLS settings of the connection from section general: `tls` (on or off), `tlsCaFile` and
// `tlsServerName`.
#pragma once

#include <functional>
#include <string>

#include "common/SettingsStore.h"
#include "net/TlsChannel.h"

namespace rr::app {

// A value of `tls` that is neither on nor off is read as on and logged: a mistyped "on" must not
// leave the connection unprotected.
net::TlsSettings readTlsSettings(SettingsStore& settings, const std::function<void(const std::string&)>& log);

} // namespace rr::app
