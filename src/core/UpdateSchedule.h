// The timer of the update check, given at composition to the self-update (which sets its interval)
// and to the session (a login asks for a check soon).
#pragma once

namespace rr::core {

class UpdateSchedule {
public:
    virtual ~UpdateSchedule() = default;
    // The next tick of the update check comes after ms.
    virtual void scheduleUpdateCheck(int ms) = 0;
};

} // namespace rr::core
