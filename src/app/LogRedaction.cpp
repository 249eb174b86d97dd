#include "app/LogRedaction.h"

#include <array>

#include "net/SecretWords.h"

namespace rr::app {

namespace {
// Command words whose payload holds a password, a session token or a session key, and the label of
// the token in the client report.
constexpr auto kSecretWords = [] {
    std::array<std::string_view, net::kSecretCommandWords.size() + 1> words{};
    for (std::size_t i = 0; i < net::kSecretCommandWords.size(); ++i)
        words[i] = net::kSecretCommandWords[i];
    words.back() = net::kTokenLabel;
    return words;
}();
} // namespace

std::string LogRedaction::hideSecrets(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        // The earliest secret word from here on.
        std::size_t best = std::string_view::npos, bestLen = 0;
        for (auto w : kSecretWords) {
            const auto at = text.find(w, pos);
            if (at < best) {
                best = at;
                bestLen = w.size();
            }
        }
        if (best == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        const std::size_t wordEnd = best + bestLen;
        std::size_t lineEnd = text.find_first_of("\r\n", wordEnd);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        out.append(text.substr(pos, wordEnd - pos));
        if (lineEnd > wordEnd) {
            out.push_back(' ');
            out.append(kHidden);
        }
        pos = lineEnd;
    }
    return out;
}

} // namespace rr::app
