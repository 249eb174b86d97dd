#include "find/TagParser.h"

#include <algorithm>

namespace rr::find {

namespace {

struct Ends {
    std::size_t gt = 0;    // 1-based position of the first ">" from the "<"
    std::size_t close = 0; // 1-based position of the first closing tag from the "<"
};

// The ">" and the closing tag of the tag whose "<" is at index at (0-based), within the window.
bool findEnds(std::string_view text, std::size_t at, std::string_view closing, Ends& ends) {
    const std::string_view window = text.substr(at, TagParser::kWindow);
    const std::size_t gt = window.find('>');
    const std::size_t close = window.find(closing);
    // The content lies between the two; a closing tag inside the opening one opens nothing.
    if (gt == std::string_view::npos || close == std::string_view::npos || close < gt) return false;
    ends = Ends{gt + 1, close + 1};
    return true;
}

std::string closingTag(std::string_view name) {
    return "</" + std::string(name) + ">";
}

std::vector<std::size_t> occurrences(std::string_view text, std::string_view opening) {
    std::vector<std::size_t> at;
    for (std::size_t p = text.find(opening); p != std::string_view::npos; p = text.find(opening, p + 1))
        at.push_back(p);
    return at;
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

} // namespace

std::string TagParser::stripTags(std::string_view line) {
    std::string text(line);
    if (text.find('<') == std::string::npos) return text;
    for (std::string_view name : kNames) {
        const std::string opening = "<" + std::string(name);
        const std::string closing = closingTag(name);
        const std::vector<std::size_t> at = occurrences(text, opening);
        // From the last to the first: every change lies at or after the tag being handled, so the
        // positions found before stay right.
        for (auto it = at.rbegin(); it != at.rend(); ++it) {
            Ends ends;
            if (!findEnds(text, *it, closing, ends)) continue;
            text.erase(*it + ends.close - 1, closing.size());
            text.erase(*it, ends.gt);
        }
    }
    return text;
}

ParsedLine TagParser::parseTags(std::string_view line) {
    ParsedLine out;
    if (line.find('<') == std::string_view::npos) {
        out.stripped = std::string(line);
        return out;
    }
    for (std::string_view name : kNames) {
        for (std::size_t at : occurrences(line, "<" + std::string(name))) {
            TagRecord r;
            r.name = std::string(name);
            r.position = static_cast<int>(at) + 1;
            out.tags.push_back(std::move(r));
        }
    }
    std::stable_sort(out.tags.begin(), out.tags.end(),
                     [](const TagRecord& a, const TagRecord& b) { return a.position < b.position; });
    std::size_t removed = 0;
    for (TagRecord& r : out.tags) {
        const std::size_t at = static_cast<std::size_t>(r.position) - 1;
        Ends ends;
        if (!findEnds(line, at, closingTag(r.name), ends)) continue;
        const std::size_t nameLength = r.name.size();
        r.length = static_cast<int>(ends.close - ends.gt - 1);
        // From the character after the name (the separator) up to the ">": a blank separator goes
        // with the trimming, any other stays part of the attributes.
        if (ends.gt >= nameLength + 2)
            r.attributes =
                std::string(trimBlanks(line.substr(at + nameLength + 1, ends.gt - nameLength - 2)));
        // The opening tags before this one are gone from the line, and this one's too: its content
        // starts where its "<" would be.
        r.position = static_cast<int>(at + 1 - std::min(removed, at));
        removed += ends.gt + nameLength + 3;
    }
    out.stripped = stripTags(line);
    return out;
}

} // namespace rr::find
