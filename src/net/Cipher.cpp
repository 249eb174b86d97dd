#include "net/Cipher.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/Text.h"
#include "net/Frame.h"

namespace rr::net {

namespace {
// b[0..n) ^= k[0..n), eight bytes at a time where it can.
inline void xorBytes(unsigned char* b, const unsigned char* k, std::size_t n) {
    std::size_t j = 0;
    for (; j + 8 <= n; j += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, b + j, 8);
        std::memcpy(&y, k + j, 8);
        x ^= y;
        std::memcpy(b + j, &x, 8);
    }
    for (; j < n; ++j)
        b[j] ^= k[j];
}
} // namespace

void cryptBuffer(char* buf, std::string_view key, std::size_t len) {
    const std::size_t m = key.size();
    if (m == 0 || buf == nullptr) return;
    len = std::min(len, kReceiveBufferSize);
    auto* b = reinterpret_cast<unsigned char*>(buf);
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    std::size_t block = m;
    // A short key is laid out repeatedly into a block of up to 256 bytes (a whole number of keys),
    // so that the key position wraps once per block instead of once per key. Only as much of the
    // block is built as the buffer needs, so short frames stay cheap.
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
        xorBytes(b + i, k, block);
    xorBytes(b + i, k, len - i);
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
