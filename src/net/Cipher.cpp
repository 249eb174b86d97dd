#include "net/Cipher.h"

#include <algorithm>
#include <cstring>

#include "common/Text.h"
#include "net/Frame.h"

namespace rr::net {

void cryptBuffer(char* buf, std::string_view key, std::size_t len) {
    const std::size_t m = key.size();
    if (m == 0 || buf == nullptr) return;
    len = std::min(len, kReceiveBufferSize);
    auto* b = reinterpret_cast<unsigned char*>(buf);
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    std::size_t block = m;
    // A short key is laid out repeatedly into a block of up to 256 bytes (a whole number of keys),
    // so that the inner loop runs long, has no wrap test and vectorises. Only as much of the block
    // is built as the buffer needs, so short frames stay cheap.
    unsigned char pattern[256];
    if (m < sizeof pattern) {
        block = std::min(m * (sizeof pattern / m), std::max(len, m));
        block -= block % m;
        std::memcpy(pattern, k, m);
        for (std::size_t filled = m; filled < block;) {
            const std::size_t n = std::min(filled, block - filled);
            std::memcpy(pattern + filled, pattern, n);
            filled += n;
        }
        k = pattern;
    }
    std::size_t i = 0;
    for (; i + block <= len; i += block)
        for (std::size_t j = 0; j < block; ++j)
            b[i + j] ^= k[j];
    for (std::size_t j = 0; i < len; ++i, ++j)
        b[i] ^= k[j];
}

std::string keyFromSetNewCkey(std::string_view frame) {
    const std::string_view text = commandText(frame);
    return text.size() > 10 ? std::string(text.substr(10)) : std::string();
}

std::string keyFromSetCkey(std::string_view frame, std::string_view mask) {
    std::string key = keyFromSetNewCkey(frame);
    if (mask.empty()) return key;
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<char>(key[i] ^ mask[i % mask.size()]);
    return key;
}

bool keyChanged(std::string_view currentKey, std::string_view keyForMessage) {
    const std::string_view t = trimView(currentKey);
    return !t.empty() && currentKey != keyForMessage;
}

} // namespace rr::net
