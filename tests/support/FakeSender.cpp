/*
 * Sent texts and key selectors are kept in two parallel lists, index for index. clear empties both
 * so they stay aligned.
 */
#include "support/FakeSender.h"

namespace rr::test {

void FakeSender::sendTcpData(std::string_view commandText, std::string_view keySelector) {
    sent.emplace_back(commandText);
    keySelectors.emplace_back(keySelector);
}

std::vector<std::string> FakeSender::startingWith(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& s : sent)
        if (s.starts_with(prefix)) out.push_back(s);
    return out;
}

void FakeSender::clear() {
    sent.clear();
    keySelectors.clear();
}

} // namespace rr::test
