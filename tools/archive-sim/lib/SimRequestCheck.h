// What every "RIRORIDI  " request of a logged-in user passes before it is served: a request of
// another length than its layout is refused with an error reply (a field that moved is not read
// shifted), and one before a login is not answered.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "SimConnection.h"
#include "SimTypes.h"

namespace rr::sim {

using SimLog = std::function<void(SimConnection&, const std::string&)>;

// True when the request is to be served; otherwise it has been logged (and refused).
bool servableRequest(SimConnection& c, const SimFrame& f, const SimSession& s, std::size_t wantLength,
                     const SimLog& log);

} // namespace rr::sim
