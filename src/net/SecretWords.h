// Command words whose payload carries a password, a session token or a session key, in one place:
// the trace of the connection thread, the dispatcher's trace and the log redaction all use it.
#pragma once

#include <array>
#include <string_view>

namespace rr::net {

// The client report ("RPTCLNINF2") carries the session token.
inline constexpr std::array<std::string_view, 6> kSecretCommandWords = {
    "LOGIN     ", "AUTOLOGIN ", "INITC     ", "SETCKEY   ", "SETNEWCKEY", "RPTCLNINF2"};
// The label of the token in the client report.
inline constexpr std::string_view kTokenLabel = "Token:";

// The first 10 characters of a command text name a word whose payload is secret.
inline bool carriesSecret(std::string_view commandText) {
    const std::string_view word = commandText.substr(0, 10);
    for (auto w : kSecretCommandWords)
        if (word == w) return true;
    return false;
}

} // namespace rr::net
