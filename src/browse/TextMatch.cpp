/*
 * Folds ASCII capitals and the two-byte UTF-8 Latin-1 capitals to small letters, then looks for a
 * substring or a word prefix in the folded text; the caller must already have folded the needle.
 */
#include "browse/TextMatch.h"

namespace rr::browse {

std::string TextMatch::fold(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            // ASCII capitals lie 32 below their small forms.
            out[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // U+00C0..U+00DE (but U+00D7, the multiplication sign) are the capitals of U+00E0..U+00FE.
            const auto n = static_cast<unsigned char>(out[i + 1]);
            if (n >= 0x80 && n <= 0x9E && n != 0x97) out[i + 1] = static_cast<char>(n + 0x20);
            // Skips the second byte so it is not read as the start of a new character; "Æ" (C3 86)
            // becomes "æ" (C3 A6).
            ++i;
        }
    }
    return out;
}

bool TextMatch::contains(std::string_view text, std::string_view foldedNeedle) {
    if (foldedNeedle.empty()) return true;
    return fold(text).find(foldedNeedle) != std::string::npos;
}

bool TextMatch::wordStartsWith(std::string_view text, std::string_view foldedPrefix) {
    if (foldedPrefix.empty()) return true;
    const std::string t = fold(text);
    // Tries the prefix at position 0 and just after each blank.
    for (std::size_t start = 0; start < t.size();) {
        if (t.compare(start, foldedPrefix.size(), foldedPrefix) == 0) return true;
        const std::size_t blank = t.find(' ', start);
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    return false;
}

} // namespace rr::browse
