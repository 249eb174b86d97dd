#include "support/FakeTokenStore.h"

namespace rr::test {

std::string FakeTokenStore::readToken(int instance) {
    if (const auto it = slots.find(tokenSlotName(instance)); it != slots.end() && !it->second.empty())
        return it->second;
    const auto general = slots.find("general");
    return general == slots.end() ? std::string() : general->second;
}

void FakeTokenStore::writeToken(std::string_view token, int instance) {
    ++writes;
    slots["general"] = std::string(token);
    slots[tokenSlotName(instance)] = std::string(token);
}

} // namespace rr::test
