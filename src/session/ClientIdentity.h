#pragma once

#include <string>

namespace rr::session {

// What the login requests tell the server about this computer and its user.
struct ClientIdentity {
    std::string computerName; // getComputerName
    std::string userName;     // getUserName
    std::string volumeSerial; // getVolumeSerial

    static ClientIdentity current();
};

} // namespace rr::session
