#pragma once

#include <map>
#include <string>
#include <string_view>

#include "session/TokenStore.h"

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

// The token store of the platform stands for one user on one machine and outlives a program run:
// every client of a test reads and writes the one store of the fixture through this.
class SharedTokenStore : public TokenStore {
public:
    explicit SharedTokenStore(FakeTokenStore& store) : store_(store) {}
    std::string readToken(int instance) override { return store_.readToken(instance); }
    void writeToken(std::string_view token, int instance) override { store_.writeToken(token, instance); }
    void clear() override { store_.clear(); }

private:
    FakeTokenStore& store_;
};

} // namespace rr::test
