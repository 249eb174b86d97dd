// Frames as the server sends them, for feeding the client's parsers and dispatcher.
#pragma once

#include <string>
#include <string_view>

#include "common/Text.h"

namespace rr::test {

// Header + 3-digit reply code + command text.
inline std::string serverFrame(int code, std::string_view commandText) {
    const std::string body = zeroPad(code, 3) + std::string(commandText);
    return zeroPad(static_cast<std::int64_t>(body.size()), 6) + body;
}

// A command text: word padded to 10, then the rest as it is.
inline std::string cmd(std::string_view word, std::string_view rest = {}) {
    return padText(word, 10) + std::string(rest);
}

} // namespace rr::test
