// The password of the one-time login of the headless client: asked for on the terminal without
// echo, or read as one line from standard input when that is no terminal (a service manager or a
// pipe). The text is never logged.
#pragma once

#include <optional>
#include <string>

namespace rr::app {

class PasswordPrompt {
public:
    // prompt goes to standard error. Empty when nothing could be read.
    static std::optional<std::string> read(const std::string& prompt);
};

} // namespace rr::app
