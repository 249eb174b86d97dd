// The session cipher: byte-wise exclusive-or with the repeating key over the whole frame. It hides
// the text from casual reading and has no integrity protection. An empty key means plain frames.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rr::net {

// Enciphers or deciphers len bytes of buf in place (its own inverse); at most 64001 bytes.
// The key position starts at the key's first byte for every call.
void cryptBuffer(char* buf, std::string_view key, std::size_t len);
inline void cryptBuffer(std::string& buf, std::string_view key) {
    cryptBuffer(buf.data(), key, buf.size());
}

// The key carried by "SETCKEY   ": command text from position 11 to the end, unmasked with the
// key-transport mask (which wraps). frame is the whole received frame.
std::string keyFromSetCkey(std::string_view frame, std::string_view mask);
// "SETNEWCKEY": the same material taken as it is.
std::string keyFromSetNewCkey(std::string_view frame);

// Send-side consistency check: true when currentKey (trimmed) is not empty and differs from the
// key the message is about to be sent with.
bool keyChanged(std::string_view currentKey, std::string_view keyForMessage);

} // namespace rr::net

namespace rr::net {
// The default key-transport mask (13 lower-case letters agreed with the server operator). The
// client reads the setting `keyMask`; this is its value when the setting is empty.
inline constexpr std::string_view kDefaultKeyMask = "riroridimaske";
} // namespace rr::net
