/*
 * Collects the machine name, user name and volume serial into one identity.
 */
#include "browse/ClientIdentity.h"

#include "common/MachineFacts.h"

namespace rr::browse {

ClientIdentity ClientIdentity::current() {
    return {getComputerName(), getUserName(), getVolumeSerial()};
}

} // namespace rr::browse
