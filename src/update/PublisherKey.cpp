/*
 * Turns hexadecimal text into a 32-byte publisher key, either the key built in through
 * RR_UPDATE_KEY_HEX or a key handed in directly.
 */
#include "update/PublisherKey.h"

#ifndef RR_UPDATE_KEY_HEX
#define RR_UPDATE_KEY_HEX ""
#endif

namespace rr::update {

namespace {
// Both letter cases are accepted; any other character gives -1.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

std::optional<PublisherKey> publisherKeyFromHex(std::string_view hex) {
    std::string_view t = hex;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\r' || t.front() == '\n'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r' || t.back() == '\n'))
        t.remove_suffix(1);
    PublisherKey key{};
    // After trimming, exactly 64 digits are needed, so 63 or 65 digits give nullopt.
    if (t.size() != key.size() * 2) return std::nullopt;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const int hi = hexDigit(t[2 * i]);
        const int lo = hexDigit(t[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // Two digits make one byte, high digit first: "7f" gives 7*16+15 = 127.
        key[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return key;
}

std::optional<PublisherKey> builtInPublisherKey() {
    return publisherKeyFromHex(RR_UPDATE_KEY_HEX);
}

} // namespace rr::update
