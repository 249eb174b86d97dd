// Records the command texts the upload and log code hand to the main connection.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "net/Sender.h"

namespace rr::test {

class AppRecordingSender final : public net::CommandSender {
public:
    void sendTcpData(std::string_view commandText, std::string_view keySelector = "-none-") override {
        sent.emplace_back(commandText);
        keys.emplace_back(keySelector);
    }
    std::vector<std::string> sent;
    std::vector<std::string> keys;
};

} // namespace rr::test
