// What the client core shows, whatever the front end: the main window or the headless runner.
// The status bar lamps, the version panel, one status line per state change and notices.
#pragma once

#include <string_view>

#include "common/Lamps.h"

namespace rr::core {

class ClientView {
public:
    virtual ~ClientView() = default;
    virtual void setConnectionLamp(Color color) = 0; // lamp 1
    virtual void setTrafficLamp(Color color) = 0;    // lamp 3 (white, yellow receiving, blue sending)
    virtual void setVersionPanel(std::string_view text) = 0;
    virtual void statusLine(std::string_view line) = 0; // one line per state change
    virtual void notice(std::string_view text) = 0;     // a notice the user should see; never blocks
    virtual void closeForms() = 0;                      // every window but the main window
    // A status line about a problem an operator must act on (a server certificate refused).
    virtual void warningLine(std::string_view line) { statusLine(line); }
};

} // namespace rr::core
