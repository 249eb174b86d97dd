// The session tokens the server has issued: 12 characters that stand for a user on the next
// automatic login. A token is bound to the machine that logged in (computer name, Windows user
// and volume serial of the login request), so a token copied to another machine is refused.
// Thread-safe; kept in memory, and in a file of the simulator's own when keepIn names one (the demo:
// a token outlives a restart of the simulator, as it does on a real server). Never logged.
#pragma once

#include <filesystem>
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
    // Keeps the tokens in file (mode 0600) from now on: the tokens it holds are read (a line that
    // cannot be read is skipped), and every change writes it anew. False when it cannot be read or
    // written; the tokens then live in memory only.
    bool keepIn(const std::filesystem::path& file);

private:
    bool save() const; // with mutex_ held
    mutable std::mutex mutex_;
    std::vector<SimToken> tokens_;
    std::filesystem::path file_;
};

} // namespace rr::sim
