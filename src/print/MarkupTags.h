// The tags of print markup: nineteen opening texts, tried in this order (compared without regard
// to case); a tag ends at the next ">" and what stands between is its parameter. The order matters
// where one opening text begins another ("<box " before "<b", "<img " before "<i").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rr::print {

enum class MarkupTag {
    Pos,
    FontName,
    FontColor,
    FontSize,
    Box,
    BarcodeStart,
    BarcodeEnd,
    Bold,
    BoldOff,
    Img,
    Italic,
    ItalicOff,
    Underline,
    Align,
    FontBgColor,
    PosY,
    NewPage,
    Date01,
    Type,
};

struct MarkupEntry {
    MarkupTag tag = MarkupTag::Pos;
    std::string parameter;
    std::string text; // up to the next tag or the end of the line
};

class MarkupTags {
public:
    static constexpr std::size_t kMaxTags = 200;

    // The entries of a line; text before the first tag belongs to none. At most 200 entries.
    static std::vector<MarkupEntry> split(std::string_view line);
    static std::string_view opening(MarkupTag tag);
};

} // namespace rr::print
