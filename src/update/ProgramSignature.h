// The signature of a program file: an Ed25519 signature (libsodium) over every byte of the program,
// appended as a trailer so that the file stays one executable (the loader and the shell never read
// past the program's own end):
//
//   program bytes | "RRSIGN01" (8) | key id (8: the first bytes of the public key) | signature (64)
//
// A file without the trailer is unsigned; a trailer whose key id or signature does not match the
// publisher key is refused. Signing needs the secret key (64 bytes, libsodium's form); it is done
// by the publisher's signing tool, never by the client.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "update/PublisherKey.h"

namespace rr::update {

using SecretKey = std::array<std::uint8_t, 64>;

class ProgramSignature {
public:
    static constexpr std::string_view kMagic = "RRSIGN01";
    static constexpr std::size_t kTrailerSize = 8 + 8 + 64;

    // A fresh key pair.
    static void makeKeyPair(PublisherKey& publicKey, SecretKey& secretKey);
    // The public half of a secret key.
    static PublisherKey publicKeyOf(const SecretKey& secretKey);
    // The program with its trailer; an earlier trailer is replaced.
    static std::string sign(std::string_view program, const SecretKey& secretKey);
    // The program bytes without a trailer (the whole text when it has none).
    static std::string_view unsigned_(std::string_view file);
    // Why the signed file may not be trusted (nullopt: it may).
    static std::optional<std::string> check(std::string_view file, const PublisherKey& key);
    // The same for a file on disk; only a regular file is read.
    static std::optional<std::string> checkFile(const std::filesystem::path& file, const PublisherKey& key);
};

} // namespace rr::update
