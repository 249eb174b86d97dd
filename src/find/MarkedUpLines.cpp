/*
 * Keeps the parsed tags and tag-free text of each row of a marked-up LineStore that has tags,
 * along with the anchors found, and resolves links to anchor rows. fillHTMLinfo resets for one
 * store generation, and extend parses only the rows added since. The lookups map a row through
 * slots_ to its parsed entry.
 */
#include "find/MarkedUpLines.h"

namespace rr::find {

void MarkedUpLines::fillHTMLinfo(const LineStore& store, bool markedUp) {
    slots_.clear();
    rows_.clear();
    anchors_.clear();
    builtRows_ = 0;
    markedUp_ = markedUp;
    // The generation is recorded even for a report without markup, so Finder's markup() does not
    // rebuild on every call.
    builtFor_ = store.generation();
    if (!markedUp) return;
    extend(store);
}

void MarkedUpLines::extend(const LineStore& store) {
    // Rows of another generation are ignored until fillHTMLinfo runs again.
    if (!markedUp_ || store.generation() != builtFor_) return;
    const std::size_t count = store.rowCount();
    if (count <= builtRows_) return;
    slots_.resize(count, kNone);
    const std::size_t anchorsBefore = anchors_.size();
    const std::size_t rowsBefore = rows_.size();
    for (std::size_t row = builtRows_; row < count; ++row) {
        const std::string_view line = store.text(row);
        if (line.find('<') == std::string_view::npos) continue; // the common case: no tag at all
        ParsedLine parsed = TagParser::parseTags(line);
        if (parsed.tags.empty()) continue;
        for (const TagRecord& r : parsed.tags)
            if (r.isAnchor()) anchors_.push_back(Anchor{r.attributes.substr(3), row});
        slots_[row] = static_cast<std::uint32_t>(rows_.size());
        rows_.push_back(Row{std::move(parsed.tags), std::move(parsed.stripped)});
    }
    builtRows_ = count;
    if (anchors_.empty()) return;
    // Links of the new rows look for their anchor; earlier links without one look again when new
    // anchors came (anchors only ever come after the ones known, so a link that has one keeps it).
    const bool newAnchors = anchors_.size() > anchorsBefore;
    // When anchors were added, every stored row is revisited, but only new rows' links and still
    // unresolved ones are resolved; otherwise only the new rows are visited.
    for (std::size_t i = newAnchors ? 0 : rowsBefore; i < rows_.size(); ++i)
        for (TagRecord& t : rows_[i].tags)
            if (t.isLink() && (i >= rowsBefore || t.target < 0))
                t.target = resolveLink(t.attributes, anchors_);
}

int MarkedUpLines::resolveLink(std::string_view linkAttributes, const std::vector<Anchor>& anchors) {
    for (const Anchor& a : anchors)
        if (linkAttributes.find(a.name) != std::string_view::npos) return static_cast<int>(a.row);
    return -1;
}

const std::vector<TagRecord>* MarkedUpLines::rowTags(std::size_t row) const {
    const std::uint32_t s = slot(row);
    return s == kNone ? nullptr : &rows_[s].tags;
}

std::vector<TagRecord>* MarkedUpLines::rowTagsForDrawing(std::size_t row) {
    const std::uint32_t s = slot(row);
    return s == kNone ? nullptr : &rows_[s].tags;
}

std::string_view MarkedUpLines::text(const LineStore& store, std::size_t row) const {
    const std::uint32_t s = slot(row);
    return s == kNone ? store.text(row) : std::string_view(rows_[s].stripped);
}

std::optional<std::size_t> MarkedUpLines::linkTargetAt(std::size_t row, int x) const {
    const std::vector<TagRecord>* tags = rowTags(row);
    if (!tags) return std::nullopt;
    for (const TagRecord& t : *tags)
        if (t.isLink() && t.target >= 0 && t.xTo > t.xFrom && t.xFrom <= x && x <= t.xTo)
            return static_cast<std::size_t>(t.target);
    return std::nullopt;
}

} // namespace rr::find
