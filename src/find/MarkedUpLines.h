// The marked-up lines of the loaded report: for every row with tags its tag records and its text
// without them, the page of every row, and the links resolved to their anchors. Built once per
// loaded report (fillHTMLinfo), read by the drawing of both views and by find. No widgets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "find/TagParser.h"
#include "viewer/LineStore.h"

namespace rr::find {

using viewer::LineStore;

class MarkedUpLines {
public:
    // Parses every row of a marked-up report; for any other report it only forgets the last one.
    void fillHTMLinfo(const LineStore& store, bool markedUp);
    // The rows added to the same store since (a report read online grows page by page): parsed,
    // and links resolved against the anchors known now.
    void extend(const LineStore& store);
    std::size_t builtRows() const { return builtRows_; }
    // The store and report this was built for (generation of the store, -1 before the first).
    std::uint64_t builtFor() const { return builtFor_; }
    bool markedUp() const { return markedUp_; }

    bool rowHasMarkup(std::size_t row) const { return slot(row) != kNone; }
    const std::vector<TagRecord>* rowTags(std::size_t row) const;
    // The drawing records where it drew a link (xFrom, xTo).
    std::vector<TagRecord>* rowTagsForDrawing(std::size_t row);
    // The row's text as shown: without its tags when it has any, else the store's text.
    std::string_view text(const LineStore& store, std::size_t row) const;
    // The list row of the anchor of the first link drawn under x in the row, if any.
    std::optional<std::size_t> linkTargetAt(std::size_t row, int x) const;

    // The link's anchor: the row of the first anchor (in row and tag order) whose name occurs
    // anywhere in the link's attribute text, -1 when none does.
    struct Anchor {
        std::string name;
        std::size_t row = 0;
    };
    static int resolveLink(std::string_view linkAttributes, const std::vector<Anchor>& anchors);

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    struct Row {
        std::vector<TagRecord> tags;
        std::string stripped;
    };
    std::uint32_t slot(std::size_t row) const { return row < slots_.size() ? slots_[row] : kNone; }

    std::vector<std::uint32_t> slots_; // per row: index into rows_, kNone without tags
    std::vector<Row> rows_;
    std::vector<Anchor> anchors_;
    std::size_t builtRows_ = 0;
    bool markedUp_ = false;
    std::uint64_t builtFor_ = ~std::uint64_t{0};
};

} // namespace rr::find
