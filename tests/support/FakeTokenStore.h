#pragma once

#include <map>
#include <string>
#include <string_view>

#include "browse/TokenStore.h"

namespace rr::test {

// Tokens in memory, by slot ("general", "instance-01", ...).
class FakeTokenStore : public TokenStore {
public:
    std::string readToken(int instance) override;
    void writeToken(std::string_view token, int instance) override;
    void clear() override { stored.clear(); }

    std::map<std::string, std::string> stored;
    int writes = 0;
};

} // namespace rr::test
