/*
 * Splits a line of print markup into tag entries by scanning for '<' and trying each opening of
 * the table in order, ignoring case. An entry's parameter runs to the next '>' (or to the line end
 * when there is none), and its text runs from there to the next recognised tag. The scan stops
 * once 200 entries exist, and a final pass then ends the last entry's text at the next recognised
 * tag.
 */
#include "print/MarkupTags.h"

#include <array>
#include <cctype>
#include <utility>

namespace rr::print {

namespace {

// Openings must be written in lower case, because startsWithNoCase lowers only the line's
// characters. "<barcode" and "</barcode" come before "<b" and "</b" for the same shared-prefix
// reason as "<box ".
constexpr std::array<std::pair<MarkupTag, std::string_view>, 19> kTags = {{
    {MarkupTag::Pos, "<pos="},
    {MarkupTag::FontName, "<font name="},
    {MarkupTag::FontColor, "<font color="},
    {MarkupTag::FontSize, "<font size="},
    {MarkupTag::Box, "<box "},
    {MarkupTag::BarcodeStart, "<barcode"},
    {MarkupTag::BarcodeEnd, "</barcode"},
    {MarkupTag::Bold, "<b"},
    {MarkupTag::BoldOff, "</b"},
    {MarkupTag::Img, "<img "},
    {MarkupTag::Italic, "<i"},
    {MarkupTag::ItalicOff, "</i"},
    {MarkupTag::Underline, "<u"},
    {MarkupTag::Align, "<align="},
    {MarkupTag::FontBgColor, "<font background="},
    {MarkupTag::PosY, "<posy="},
    {MarkupTag::NewPage, "<newpage"},
    {MarkupTag::Date01, "<date01"},
    {MarkupTag::Type, "<type"},
}};

bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view opening) {
    // Callers always pass at < text.size(), so the subtraction cannot wrap. A line that ends
    // partway through an opening, e.g. "<fo", fails here.
    if (text.size() - at < opening.size()) return false;
    for (std::size_t i = 0; i < opening.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != opening[i]) return false;
    return true;
}

} // namespace

std::string_view MarkupTags::opening(MarkupTag tag) {
    for (const auto& [t, o] : kTags)
        if (t == tag) return o;
    return {};
}

std::vector<MarkupEntry> MarkupTags::split(std::string_view line) {
    std::vector<MarkupEntry> entries;
    std::size_t i = 0;
    std::size_t textStart = std::string_view::npos; // where the text of the last entry begins
    // Once 200 entries exist, the loop ends even if more of the line remains.
    while (i < line.size() && entries.size() < kMaxTags) {
        bool matched = false;
        if (line[i] == '<') {
            for (const auto& [tag, opening] : kTags) {
                if (!startsWithNoCase(line, i, opening)) continue;
                // This closes the previous entry: its text is everything between its '>' and this
                // tag.
                if (!entries.empty())
                    entries.back().text = std::string(line.substr(textStart, i - textStart));
                const std::size_t paramStart = i + opening.size();
                const std::size_t close = line.find('>', paramStart);
                // A tag with no '>' takes the rest of the line as its parameter, so its text is
                // empty.
                const std::size_t paramEnd = close == std::string_view::npos ? line.size() : close;
                entries.push_back(
                    MarkupEntry{tag, std::string(line.substr(paramStart, paramEnd - paramStart)), {}});
                i = close == std::string_view::npos ? line.size() : close + 1;
                textStart = i;
                matched = true;
                break;
            }
        }
        // A '<' that begins no known opening is ordinary text and is stepped over.
        if (!matched) ++i;
    }
    if (!entries.empty()) {
        // The text of the last entry runs to the next tag (beyond the 200th, not taken) or the end.
        std::size_t end = line.size();
        // This search runs only when the limit stopped the scan. Otherwise the scan has already
        // reached the line end with no tag after textStart, and end stays at the line size.
        for (std::size_t j = textStart; j < line.size() && entries.size() >= kMaxTags; ++j) {
            bool isTag = false;
            for (const auto& [tag, opening] : kTags)
                if (line[j] == '<' && startsWithNoCase(line, j, opening)) isTag = true;
            if (isTag) {
                end = j;
                break;
            }
        }
        entries.back().text = std::string(line.substr(textStart, end - textStart));
    }
    return entries;
}

} // namespace rr::print
