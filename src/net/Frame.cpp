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
    h.bodyLength = static_cast<std::size_t>(toInt(len));
    return h;
}

int replyCode(std::string_view frame) {
    if (frame.size() < 9) return 0;
    const std::string_view c = frame.substr(6, 3);
    if (!isDigits(c)) return 0;
    return static_cast<int>(toInt(c));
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

std::string_view commandWord(std::string_view frame) { return slice(frame, 9, 10); }
std::string_view subWord(std::string_view frame) { return slice(frame, 19, 10); }
std::string_view commandText(std::string_view frame) { return slice(frame, 9, std::string_view::npos); }

} // namespace rr::net
