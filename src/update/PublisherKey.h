// The publisher's Ed25519 public key: a downloaded program is started only when its signature
// verifies with it. The program's own key is built in at configure time; tests hand in a key of
// their own. No key is ever read from a setting or the environment.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rr::update {

using PublisherKey = std::array<std::uint8_t, 32>;

// The key built into this program (nullopt: the build has none and trusts no downloaded program).
std::optional<PublisherKey> builtInPublisherKey();
// A key written as 64 hexadecimal digits (blanks and line ends around it are ignored).
std::optional<PublisherKey> publisherKeyFromHex(std::string_view hex);

} // namespace rr::update
