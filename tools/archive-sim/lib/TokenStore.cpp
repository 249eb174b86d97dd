#include "TokenStore.h"

#include <algorithm>

#include "SecureRandom.h"
#include "WireText.h"

namespace rr::sim {

std::string TokenStore::issue(const std::string& user, const SimMachine& machine) {
    std::lock_guard lock(mutex_);
    std::string token;
    do {
        token = SecureRandom::alphanumeric(kTokenLength);
    } while (
        std::any_of(tokens_.begin(), tokens_.end(), [&](const SimToken& t) { return t.token == token; }));
    tokens_.push_back({token, user, machine});
    return token;
}

void TokenStore::add(const std::string& token, const std::string& user) {
    std::lock_guard lock(mutex_);
    tokens_.push_back({token, user, std::nullopt});
}

std::optional<std::string> TokenStore::check(std::string_view token, const SimMachine& machine) const {
    std::lock_guard lock(mutex_);
    for (const auto& t : tokens_) {
        if (!sameSecret(t.token, token)) continue;
        if (t.machine && !(*t.machine == machine)) return std::nullopt;
        return t.user;
    }
    return std::nullopt;
}

void TokenStore::revoke(std::string_view token) {
    std::lock_guard lock(mutex_);
    std::erase_if(tokens_, [&](const SimToken& t) { return t.token == token; });
}

std::vector<SimToken> TokenStore::all() const {
    std::lock_guard lock(mutex_);
    return tokens_;
}

} // namespace rr::sim
