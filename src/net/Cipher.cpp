#include "net/Cipher.h"

#include <algorithm>

#include "common/Text.h"
#include "net/Frame.h"

namespace rr::net {

void cryptBuffer(char* buf, std::string_view key, std::size_t len) {
    const std::size_t m = key.size();
    if (m == 0 || buf == nullptr) return;
    len = std::min(len, kReceiveBufferSize);
    // Whole key-length blocks first: the inner loop has no wrap test and vectorises.
    std::size_t i = 0;
    for (; i + m <= len; i += m)
        for (std::size_t k = 0; k < m; ++k) buf[i + k] = static_cast<char>(buf[i + k] ^ key[k]);
    for (std::size_t k = 0; i < len; ++i, ++k) buf[i] = static_cast<char>(buf[i] ^ key[k]);
}

std::string keyFromSetNewCkey(std::string_view frame) {
    const std::string_view text = commandText(frame);
    return text.size() > 10 ? std::string(text.substr(10)) : std::string();
}

std::string keyFromSetCkey(std::string_view frame, std::string_view mask) {
    std::string key = keyFromSetNewCkey(frame);
    if (mask.empty()) return key;
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<char>(key[i] ^ mask[i % mask.size()]);
    return key;
}

bool keyChanged(std::string_view currentKey, std::string_view keyForMessage) {
    const std::string_view t = trimView(currentKey);
    return !t.empty() && currentKey != keyForMessage;
}

} // namespace rr::net
