/*
 * Signs and checks program files with libsodium's Ed25519 detached signatures, which are kept in
 * an 80-byte trailer after the program bytes. sign strips any old trailer, signs the rest and
 * appends the magic, the key id and the signature. check splits the same 80 bytes off, compares
 * the key id, then verifies the signature over the body. checkFile reads only a regular file and
 * hands its bytes to check.
 */
#include "update/ProgramSignature.h"

#include <sodium.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace rr::update {

namespace {
// sodium_init may run repeatedly and fails only with a negative result, so it is called before
// each use.
void startSodium() {
    if (sodium_init() < 0) throw std::runtime_error("the signature library could not start");
}

// The trailer is recognised only by the magic at the start of the last 80 bytes, so a 79-byte file
// has none.
bool hasTrailer(std::string_view file) {
    return file.size() >= ProgramSignature::kTrailerSize &&
           file.substr(file.size() - ProgramSignature::kTrailerSize, ProgramSignature::kMagic.size()) ==
               ProgramSignature::kMagic;
}
} // namespace

void ProgramSignature::makeKeyPair(PublisherKey& publicKey, SecretKey& secretKey) {
    startSodium();
    crypto_sign_ed25519_keypair(publicKey.data(), secretKey.data());
}

PublisherKey ProgramSignature::publicKeyOf(const SecretKey& secretKey) {
    startSodium();
    PublisherKey key{};
    crypto_sign_ed25519_sk_to_pk(key.data(), secretKey.data());
    return key;
}

std::string_view ProgramSignature::unsigned_(std::string_view file) {
    return hasTrailer(file) ? file.substr(0, file.size() - kTrailerSize) : file;
}

std::string ProgramSignature::sign(std::string_view program, const SecretKey& secretKey) {
    startSodium();
    // The stripped body is signed, so signing again replaces an old trailer instead of covering
    // it.
    const std::string_view body = unsigned_(program);
    std::array<unsigned char, crypto_sign_ed25519_BYTES> sig{};
    crypto_sign_ed25519_detached(sig.data(), nullptr, reinterpret_cast<const unsigned char*>(body.data()),
                                 body.size(), secretKey.data());
    const PublisherKey pk = publicKeyOf(secretKey);
    std::string out(body);
    out += kMagic;
    // Only the first 8 bytes of the public key are written, because the key id that check compares
    // has that length.
    out.append(reinterpret_cast<const char*>(pk.data()), 8);
    out.append(reinterpret_cast<const char*>(sig.data()), sig.size());
    return out;
}

std::optional<std::string> ProgramSignature::check(std::string_view file, const PublisherKey& key) {
    if (!hasTrailer(file)) return std::string("the program is not signed");
    startSodium();
    const std::string_view trailer = file.substr(file.size() - kTrailerSize);
    const std::string_view body = file.substr(0, file.size() - kTrailerSize);
    // The key id is compared before verifying, so a file signed with another key gets its own
    // message.
    if (std::memcmp(trailer.data() + 8, key.data(), 8) != 0)
        return std::string("the program is signed by another publisher");
    const auto* sig = reinterpret_cast<const unsigned char*>(trailer.data() + 16);
    if (crypto_sign_ed25519_verify_detached(sig, reinterpret_cast<const unsigned char*>(body.data()),
                                            body.size(), key.data()) != 0)
        return std::string("the program's signature does not verify (changed after signing)");
    return std::nullopt;
}

std::optional<std::string> ProgramSignature::checkFile(const std::filesystem::path& file,
                                                       const PublisherKey& key) {
    // lstat does not follow links, so a symbolic link at the path is refused like a missing file.
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::string("no program file to check");
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::string("the program file cannot be read");
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return check(bytes, key);
}

} // namespace rr::update
