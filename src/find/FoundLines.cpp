/*
 * Collects every occurrence of a text in a LineStore into a table of found lines and steps a
 * cursor through them. Rows and text are folded alike when case does not matter. Each matching row
 * gets its page, row, line in page and 1-based hit positions in a shared pool. Rows are appended
 * in ascending order, which recordOfRow and pageIndex rely on for their binary searches.
 */
#include "find/FoundLines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "find/MarkedUpLines.h"

namespace rr::find {

namespace {

// Only A-Z become a-z: eight bytes at a time (bytes from 128 up are never letters to fold).
void foldAZ(char* bytes, std::size_t n) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x80 * kOnes;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x;
        std::memcpy(&x, bytes + i, 8);
        // For 'M' (0x4D), adding 0x3F sets the high bit and adding 0x25 does not, so the XOR marks
        // it; for '[' (0x5B) both sums set it and the XOR clears it. Masking the high bit first
        // keeps each sum within its byte (0x7F + 0x3F is 0xBE).
        const std::uint64_t low7 = x & ~kHigh;
        const std::uint64_t fromA = low7 + (0x80 - 'A') * kOnes; // high bit: at least 'A'
        const std::uint64_t pastZ = low7 + (0x7F - 'Z') * kOnes; // high bit: past 'Z'
        // Bytes from 0x80 up are dropped by ~x even when their low seven bits fall in A-Z.
        const std::uint64_t upper = (fromA ^ pastZ) & ~x & kHigh;
        // The marker 0x80 shifted right by two is 0x20, which sets bit 5 of each marked capital.
        x ^= upper >> 2; // 0x20 more: the small letter
        std::memcpy(bytes + i, &x, 8);
    }
    for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 'A' && c <= 'Z') bytes[i] = static_cast<char>(c + ('a' - 'A'));
    }
}

} // namespace

std::string FoundLines::lowerAZ(std::string_view text) {
    std::string out(text);
    foldAZ(out.data(), out.size());
    return out;
}

void FoundLines::clear() {
    findText_.clear();
    lines_.clear();
    positions_.clear();
    cut_ = false;
    findRecord_ = 0;
    findHit_ = 0;
}

void FoundLines::search(const LineStore& store, const MarkedUpLines* markup, std::string_view text,
                        Options options) {
    clear();
    findText_ = options.matchCase ? std::string(text) : lowerAZ(text);
    // With whole words an empty text becomes two blanks and is still searched; the blanks count
    // toward findLen.
    if (options.wholeWords) findText_ = " " + findText_ + " ";
    if (findText_.empty()) return; // an empty text is found nowhere
    // Tag-free text is used only when the markup was built for this very store generation;
    // otherwise rows are searched with their tags.
    const bool useMarkup = markup && markup->markedUp() && markup->builtFor() == store.generation();
    const std::string_view needle(findText_);
    // The report is read through a buffer: a search over every line leaves no more of a large
    // report in memory than the views show of it.
    viewer::RowReader reader(store, options.matchCase ? nullptr : &foldAZ);
    std::string folded;
    // Row 0 is never taken as a page break. Each later break row starts the next page and is not
    // counted as a line, so a page's first line gets lineInPage 0.
    int page = 1;
    int lineInPage = -1;
    const std::size_t rows = store.rowCount();
    for (std::size_t row = 0; row < rows; ++row) {
        if (row > 0 && store.isPageBreak(row)) {
            ++page;
            lineInPage = -1;
            continue;
        }
        ++lineInPage;
        std::string_view line;
        if (useMarkup && markup->rowHasMarkup(row)) { // its text without the tags
            line = markup->text(store, row);
            if (line.size() < needle.size()) continue;
            if (!options.matchCase) {
                folded.assign(line);
                foldAZ(folded.data(), folded.size());
                line = folded;
            }
        } else {
            line = reader.text(row);
            if (line.size() < needle.size()) continue;
        }
        std::size_t p = line.find(needle);
        if (p == std::string_view::npos) continue;
        // The limit is checked only once a further match exists, so cut means at least one
        // matching line was left out, and the table never exceeds kMaxLines.
        if (lines_.size() == kMaxLines) { // no room for another found line
            cut_ = true;
            break;
        }
        FoundLine found;
        found.page = page;
        found.row = row;
        found.lineInPage = lineInPage;
        found.first = static_cast<std::uint32_t>(positions_.size());
        // Searching again from p + 1 lets hits overlap: "aa" in "aaaa" gives positions 1, 2 and 3,
        // stored 1-based.
        for (; p != std::string_view::npos && found.count < kMaxHitsPerLine; p = line.find(needle, p + 1)) {
            positions_.push_back(static_cast<std::uint32_t>(p + 1));
            ++found.count;
        }
        lines_.push_back(found);
    }
}

std::string FoundLines::countText() const {
    return std::to_string(lines_.size()) + (cut_ ? "+" : "");
}

std::span<const std::uint32_t> FoundLines::positions(std::size_t record) const {
    if (record >= lines_.size()) return {};
    const FoundLine& l = lines_[record];
    return std::span<const std::uint32_t>(positions_).subspan(l.first, l.count);
}

std::optional<std::size_t> FoundLines::recordOfRow(std::size_t row) const {
    const auto it = std::lower_bound(lines_.begin(), lines_.end(), row,
                                     [](const FoundLine& l, std::size_t r) { return l.row < r; });
    if (it == lines_.end() || it->row != row) return std::nullopt;
    return static_cast<std::size_t>(it - lines_.begin());
}

std::vector<int> FoundLines::pageIndex(int page, std::size_t lines) const {
    std::vector<int> index(lines, -1);
    auto it = std::lower_bound(lines_.begin(), lines_.end(), page,
                               [](const FoundLine& l, int p) { return l.page < p; });
    // Lines of the page whose lineInPage is not below lines are skipped but still count toward
    // kMaxPerPage.
    for (std::size_t taken = 0; it != lines_.end() && it->page == page && taken < kMaxPerPage;
         ++it, ++taken) {
        const auto line = static_cast<std::size_t>(it->lineInPage);
        if (line < lines) index[line] = static_cast<int>(it - lines_.begin());
    }
    return index;
}

bool FoundLines::next() {
    if (lines_.empty()) return false;
    // From the last hit of the last record the cursor wraps to the first hit of record 0.
    if (findRecord_ + 1 == lines_.size() && findHit_ + 1 == lines_[findRecord_].count) {
        findRecord_ = 0;
        findHit_ = 0;
    } else if (findHit_ + 1 < lines_[findRecord_].count) {
        ++findHit_;
    } else {
        ++findRecord_;
        findHit_ = 0;
    }
    return true;
}

bool FoundLines::previous() {
    if (lines_.empty()) return false;
    if (findHit_ > 0) {
        --findHit_;
    } else {
        findRecord_ = findRecord_ == 0 ? lines_.size() - 1 : findRecord_ - 1;
        findHit_ = lines_[findRecord_].count - 1;
    }
    return true;
}

} // namespace rr::find
