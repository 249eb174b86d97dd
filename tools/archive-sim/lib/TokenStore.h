// The session tokens the server has issued: 12 characters that stand for a user on the next
// automatic login. A token is bound to the machine that logged in (computer name, Windows user
// and volume serial of the login request), so a token copied to another machine is refused.
// Thread-safe; kept in memory only (a token never goes to disk or to the log).
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rr::sim {

struct SimMachine {
    std::string computer, windowsUser, volumeSerial; // trimmed request fields
    bool operator==(const SimMachine&) const = default;
};

struct SimToken {
    std::string token;
    std::string user;
    std::optional<SimMachine> machine; // none: accepted from any machine (tokens added by tests)
};

class TokenStore {
public:
    static constexpr std::size_t kTokenLength = 12;

    // A fresh random token for user, bound to machine.
    std::string issue(const std::string& user, const SimMachine& machine);
    // A token chosen by the caller (tests: an automatic login without a manual one first).
    void add(const std::string& token, const std::string& user);
    // The user a token stands for, when it is known and presented from its machine.
    std::optional<std::string> check(std::string_view token, const SimMachine& machine) const;
    void revoke(std::string_view token);
    std::vector<SimToken> all() const;

private:
    mutable std::mutex mutex_;
    std::vector<SimToken> tokens_;
};

} // namespace rr::sim
