// Matching what the user types against texts of the lists, without regard to case: ASCII letters
// and the Latin-1 letters of the interface's UTF-8 texts (Æ Ø Å Ä Ö Ü ... and their small forms).
#pragma once

#include <string>
#include <string_view>

namespace rr::browse {

class TextMatch {
public:
    // The text with every capital letter made small.
    static std::string fold(std::string_view text);
    // The folded text contains the folded needle (an empty needle is in every text).
    static bool contains(std::string_view text, std::string_view foldedNeedle);
    // A blank-separated word of the text starts with the folded prefix.
    static bool wordStartsWith(std::string_view text, std::string_view foldedPrefix);
};

} // namespace rr::browse
