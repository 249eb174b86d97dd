/*
 * Names an instance's token slot; numbers outside 1..99 share the "general" slot.
 */
#include "session/TokenStore.h"

#include "common/Text.h"

namespace rr {

std::string tokenSlotName(int instance) {
    if (instance < 1 || instance > 99) return "general";
    return "instance-" + zeroPad(instance, 2);
}

} // namespace rr
