/*
 * Fills buffers from the kernel's getrandom and turns the bytes into letters and digits by
 * rejection sampling.
 */
#include "SecureRandom.h"

#include <cerrno>
#include <string_view>
#include <sys/random.h>
#include <system_error>

namespace rr::sim {

std::string SecureRandom::bytes(std::size_t n) {
    std::string out(n, '\0');
    std::size_t got = 0;
    // getrandom may return fewer bytes than asked or be interrupted, so the loop continues until n
    // bytes are filled and retries on EINTR.
    while (got < n) {
        const ssize_t r = getrandom(out.data() + got, n - got, 0);
        if (r < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        got += static_cast<std::size_t>(r);
    }
    return out;
}

std::string SecureRandom::alphanumeric(std::size_t n) {
    static constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // 62 * 4 = 248: bytes from 248 up are thrown away so every character is equally likely.
    constexpr unsigned kLimit = 248;
    std::string out;
    out.reserve(n);
    while (out.size() < n) {
        // Asks for 8 bytes more than still needed to make up for rejected ones; if too many are
        // rejected the outer loop fetches more. For example, a byte of 250 is skipped, while 70
        // gives 70 % 62 = 8, that is 'I'.
        for (char b : bytes(n - out.size() + 8)) {
            const auto v = static_cast<unsigned char>(b);
            if (v >= kLimit) continue;
            out.push_back(kAlphabet[v % kAlphabet.size()]);
            if (out.size() == n) break;
        }
    }
    return out;
}

} // namespace rr::sim
