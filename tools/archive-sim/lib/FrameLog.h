// The --verbose frame log: one line per frame, secrets blanked out. Passwords (login request),
// tokens (greeting, automatic login, login OK reply) and session keys ("SETCKEY   ",
// "SETNEWCKEY") are replaced by "*", one per byte, so the log shows the layout and nothing else.
#pragma once

#include <string>

#include "SimTypes.h"

namespace rr::sim {

class FrameLog {
public:
    // "[3] <- LOGIN     -V2DEMO ..." (<- received, -> sent); other bytes as "\xNN".
    static std::string line(const SimFrame& frame);
    // The frame's command text with the secret fields masked.
    static std::string maskedText(const SimFrame& frame);
};

} // namespace rr::sim
