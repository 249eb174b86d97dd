/*
 * Keeps tokens in slots of an in-memory map, counts every write, and reads an instance's own slot
 * before the general one.
 */
#include "support/FakeTokenStore.h"

namespace rr::test {

std::string FakeTokenStore::readToken(int instance) {
    // An empty instance slot counts as absent and falls back to general. With no general slot
    // either, the result is an empty string.
    if (const auto it = stored.find(tokenSlotName(instance)); it != stored.end() && !it->second.empty())
        return it->second;
    const auto general = stored.find("general");
    return general == stored.end() ? std::string() : general->second;
}

void FakeTokenStore::writeToken(std::string_view token, int instance) {
    ++writes;
    stored["general"] = std::string(token);
    stored[tokenSlotName(instance)] = std::string(token);
}

} // namespace rr::test
