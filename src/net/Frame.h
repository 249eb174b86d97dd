// Frames: a 6-byte decimal length header ("0" and five digits) and a body. The client's body is the
// command text; the server's is a 3-digit reply code followed by the command text. Positions in
// command texts are 1-based; command-text position p is frame byte p + 9 in a server frame and
// p + 6 in a client frame.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rr::net {

inline constexpr std::size_t kHeaderSize = 6;
inline constexpr std::size_t kReceiveBufferSize = 64001; // header and body of one received frame
inline constexpr std::size_t kMaxReceiveBody = kReceiveBufferSize - kHeaderSize; // 63995
inline constexpr std::size_t kSendBufferSize = 64000;
inline constexpr std::size_t kMaxCommandText = kSendBufferSize - kHeaderSize; // 63994
inline constexpr std::size_t kCommandWordSize = 10;

enum class ReplyClass { Command, Ok, Error };

// "000042" + body. Text longer than kMaxCommandText is refused (nullopt): no sender builds one,
// and a longer frame could not be announced correctly by the receiver's buffer.
std::optional<std::string> frameMessage(std::string_view commandText);

struct Header {
    enum Kind { Length, WrongData, Greeting } kind = WrongData;
    std::size_t bodyLength = 0;
};
// The lead byte is ignored (taken as "0"); "020 zt" is a greeting line.
Header parseHeader(std::string_view sixBytes);

// Frame bytes 7-9 as a number (surrounding blanks and a sign allowed), 0 when they are no integer.
int replyCode(std::string_view frame);
ReplyClass replyClass(int code);
std::string_view commandWord(std::string_view frame); // frame bytes 10-19 (shorter at the end)
std::string_view subWord(std::string_view frame);     // frame bytes 20-29
std::string_view commandText(std::string_view frame); // frame byte 10 to the end

// The command text of a received frame, as the dispatcher reads it.
inline std::string_view serverCommandText(std::string_view frame) {
    return commandText(frame);
}

} // namespace rr::net
