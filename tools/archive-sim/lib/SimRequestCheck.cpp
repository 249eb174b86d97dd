/*
 * Checks a request frame before it is served. The length test comes first, so a frame of the wrong
 * size gets an error reply even from a session with no login, while a frame of the right size sent
 * before a login is only logged.
 */
#include "SimRequestCheck.h"

#include "ServerPayloads.h"

namespace rr::sim {

bool servableRequest(SimConnection& c, const SimFrame& f, const SimSession& s, std::size_t wantLength,
                     const SimLog& log) {
    if (f.text.size() != wantLength) {
        const std::string got = std::to_string(f.text.size()), want = std::to_string(wantLength);
        log(c, "RIRORIDI " + f.sub + " of " + got + " characters, " + want + " expected: refused");
        c.send(kCodeError,
               ServerPayloads::refusal("RIRORIDI", kErrBadLength,
                                       "Request of " + got + " characters, " + want + " expected"));
        return false;
    }
    // An empty user marks a session with no login; the client gets no reply of any kind.
    if (s.user.empty()) {
        log(c, "RIRORIDI " + f.sub + " before a login not answered");
        return false;
    }
    return true;
}

} // namespace rr::sim
