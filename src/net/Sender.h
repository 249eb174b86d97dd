#pragma once

#include <string_view>

namespace rr::net {

// The entry through which every feature sends on the main connection. When the connection is
// down the message is dropped and a connect attempt starts; callers do not retry.
class CommandSender {
public:
    virtual ~CommandSender() = default;
    virtual void sendTcpData(std::string_view commandText, std::string_view keySelector = "-none-") = 0;
};

} // namespace rr::net
