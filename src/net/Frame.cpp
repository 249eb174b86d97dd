#include "net/Frame.h"

#include "common/Text.h"

namespace rr::net {

std::optional<std::string> frameMessage(std::string_view commandText) {
    if (commandText.size() > kMaxCommandText) return std::nullopt;
    std::string frame = zeroPad(static_cast<std::int64_t>(commandText.size()), 6);
    frame.append(commandText);
    return frame;
}

Header parseHeader(std::string_view six) {
    Header h;
    if (six.size() < kHeaderSize) return h;
    if (six.substr(1, 5) == "20 zt") {
        h.kind = Header::Greeting;
        return h;
    }
    const std::string_view len = six.substr(1, 5);
    if (!isDigits(len)) { // a length is five plain digits; signs and separators are wrong data
        h.kind = Header::WrongData;
        return h;
    }
    h.kind = Header::Length;
    for (const char c : len)
        h.bodyLength = h.bodyLength * 10 + static_cast<std::size_t>(c - '0');
    return h;
}

int replyCode(std::string_view frame) {
    if (frame.size() < 9) return 0;
    // Anything that is not an integer (also "1.5" or "1-2", which pass the number check) counts as
    // an OK reply with code 0 instead of raising on a malformed frame.
    return static_cast<int>(toIntOr(frame.substr(6, 3), 0));
}

ReplyClass replyClass(int code) {
    if (code == 99) return ReplyClass::Command;
    return code < 99 ? ReplyClass::Ok : ReplyClass::Error;
}

namespace {
std::string_view slice(std::string_view s, std::size_t from, std::size_t len) {
    if (from >= s.size()) return {};
    return s.substr(from, len);
}
} // namespace

std::string_view commandWord(std::string_view frame) {
    return slice(frame, 9, 10);
}
std::string_view subWord(std::string_view frame) {
    return slice(frame, 19, 10);
}
std::string_view commandText(std::string_view frame) {
    return slice(frame, 9, std::string_view::npos);
}

} // namespace rr::net
