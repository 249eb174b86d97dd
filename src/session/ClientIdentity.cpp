/*
 * Collects this computer's name, its user and its volume serial for the login requests.
 */
#include "session/ClientIdentity.h"

#include "common/MachineFacts.h"

namespace rr::session {

ClientIdentity ClientIdentity::current() {
    return {getComputerName(), getUserName(), getVolumeSerial()};
}

} // namespace rr::session
