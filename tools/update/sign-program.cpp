// The publisher's signing tool:
//   sign-program keygen SECRET-FILE PUBLIC-FILE   a new key pair (the secret file gets mode 0600)
//   sign-program sign SECRET-FILE PROGRAM [OUT]   appends the signature (PROGRAM itself without OUT)
//   sign-program verify PUBLIC-FILE PROGRAM       exit status 0 when the signature verifies
// Keys are written as hexadecimal text. The secret key never leaves the publisher's machine; the
// public key is built into the program with -DRR_UPDATE_PUBLIC_KEY=PUBLIC-FILE.
#include <sodium.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "common/Files.h"
#include "common/Text.h"
#include "update/ProgramSignature.h"

using namespace rr::update;

namespace {
int usage() {
    std::fputs("usage: sign-program keygen SECRET-FILE PUBLIC-FILE\n"
               "       sign-program sign SECRET-FILE PROGRAM [OUT]\n"
               "       sign-program verify PUBLIC-FILE PROGRAM\n",
               stderr);
    return 2;
}

std::string readAll(const char* file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::optional<SecretKey> readSecret(const char* file) {
    const std::string hex = rr::trim(readAll(file));
    SecretKey key{};
    std::size_t n = 0;
    if (sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &n, nullptr) != 0 ||
        n != key.size())
        return std::nullopt;
    return key;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string cmd = argv[1];
    if (cmd == "keygen" && argc == 4) {
        PublisherKey pk{};
        SecretKey sk{};
        ProgramSignature::makeKeyPair(pk, sk);
        if (!rr::writeFileAtomic(
                argv[2],
                rr::toHex(std::string_view(reinterpret_cast<const char*>(sk.data()), sk.size())) + "\n",
                0600) ||
            !rr::writeFileAtomic(
                argv[3],
                rr::toHex(std::string_view(reinterpret_cast<const char*>(pk.data()), pk.size())) + "\n")) {
            std::fputs("sign-program: cannot write the key files\n", stderr);
            return 1;
        }
        sodium_memzero(sk.data(), sk.size());
        return 0;
    }
    if (cmd == "sign" && (argc == 4 || argc == 5)) {
        auto sk = readSecret(argv[2]);
        if (!sk) {
            std::fputs("sign-program: the secret key file holds no key\n", stderr);
            return 1;
        }
        const char* out = argc == 5 ? argv[4] : argv[3];
        const std::string signedProgram = ProgramSignature::sign(readAll(argv[3]), *sk);
        sodium_memzero(sk->data(), sk->size());
        if (!rr::writeFileAtomic(out, signedProgram, 0755)) {
            std::fputs("sign-program: cannot write the signed program\n", stderr);
            return 1;
        }
        return 0;
    }
    if (cmd == "verify" && argc == 4) {
        const auto key = publisherKeyFromHex(readAll(argv[2]));
        if (!key) {
            std::fputs("sign-program: the public key file holds no key\n", stderr);
            return 1;
        }
        if (auto bad = ProgramSignature::checkFile(argv[3], *key)) {
            std::fprintf(stderr, "sign-program: %s\n", bad->c_str());
            return 1;
        }
        std::puts("signature good");
        return 0;
    }
    return usage();
}
