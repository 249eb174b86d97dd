// The small tag language of marked-up report lines: "<b>", "<color #RRGGBB>", "<a id=name>",
// "<a href=...>", "<i>" and "<u>", each closed by "</name>". Pure functions over one line's bytes
// (server character set); no widgets.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace rr::find {

struct TagRecord {
    std::string name;       // "a", "b", "i", "u" or "color"
    std::string attributes; // the text between the name and ">", trimmed
    int position = 0;       // 1-based position of the content in the line without its tags
    int length = -1;        // bytes of content; -1: the tag has no ">" or no closing tag near it
    int xFrom = 0, xTo = 0; // pixels of a drawn link, set when the line is drawn
    int target = -1;        // a link's anchor row in the list; -1 when none
    bool parsed() const { return length >= 0; }
    bool isAnchor() const { return name == "a" && attributes.starts_with("id="); }
    bool isLink() const { return name == "a" && attributes.starts_with("href"); }
};

struct ParsedLine {
    std::vector<TagRecord> tags; // in order of position
    std::string stripped;
};

class TagParser {
public:
    // The names in the order the tags are looked for and removed.
    static constexpr std::array<std::string_view, 5> kNames = {"a", "b", "i", "u", "color"};
    // A tag's ">" and its closing tag are looked for only this far from its "<".
    static constexpr std::size_t kWindow = 999;

    // The line without its tags. A tag stays when its ">" or its closing tag is not within the
    // window, or when the closing tag comes before the ">". "<b" also opens at "<br>" when a "</b>"
    // follows: that is how the archive's reports have always been shown.
    static std::string stripTags(std::string_view line);
    // The tags of the line (with content positions in the stripped line) and the stripped line.
    static ParsedLine parseTags(std::string_view line);
};

} // namespace rr::find
