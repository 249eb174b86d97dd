#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "net/Sender.h"

namespace rr::test {

// Records every command text handed to sendTcpData, in order.
class FakeSender : public net::CommandSender {
public:
    void sendTcpData(std::string_view commandText, std::string_view keySelector = "-none-") override;

    std::vector<std::string> sent;
    std::vector<std::string> keySelectors;
    // Sent texts that begin with the prefix.
    std::vector<std::string> startingWith(std::string_view prefix) const;
    void clear();
};

} // namespace rr::test
