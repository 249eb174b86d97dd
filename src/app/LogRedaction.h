// Passwords, tokens and keys never reach a trace or a log. Texts that may carry a command text (an
// exception message, a frame that arrived wrong) pass through here on their way into a trace entry
// or a log line: after a command word that carries a secret only the word is kept.
#pragma once

#include <string>
#include <string_view>

namespace rr::app {

class LogRedaction {
public:
    static constexpr std::string_view kHidden = "<hidden>";

    // Each occurrence of "LOGIN     ", "AUTOLOGIN ", "INITC     ", "SETCKEY   ", "SETNEWCKEY" or
    // "Token:" keeps the word; the rest of its line becomes " <hidden>".
    static std::string hideSecrets(std::string_view text);
};

} // namespace rr::app
