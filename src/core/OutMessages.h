// The outgoing-message table (501 slots) of the client core, given to the print client at
// composition: the print worker leaves its reports here from its own thread; the out-message timer
// sends them in slot order.
#pragma once

#include <string>

namespace rr::core {

class OutMessages {
public:
    virtual ~OutMessages() = default;
    // False when every slot is taken.
    virtual bool putOutMessage(std::string text) = 0;
};

} // namespace rr::core
