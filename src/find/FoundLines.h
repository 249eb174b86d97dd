// Find in the loaded report: all occurrences of a text collected in one pass into a table of found
// lines, and the current occurrence that "next" and "previous" step through. No widgets.
//
// The rules users know from the archive: without "Match case" only the letters A to Z are folded
// (Nordic letters are searched as typed); "Find whole words" looks for the text with a blank on
// each side; occurrences may overlap ("aa" is found three times in "aaaa").
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/LineStore.h"

namespace rr::find {

using viewer::LineStore;

class MarkedUpLines;

struct FoundLine {
    int page = 0;            // page of the line, 1 for the first
    std::size_t row = 0;     // row in the list view
    int lineInPage = 0;      // 0-based line within its page, page-break rows not counted
    std::uint32_t first = 0; // its positions in the table's position pool
    std::uint32_t count = 0; // occurrences in the line, 1 to kMaxHitsPerLine
};

class FoundLines {
public:
    // The table's limits. At kMaxLines found lines the search stops and the result is shown as cut
    // ("99999+"); it is a search the user will narrow anyway, and a partial table stays useful.
    // Occurrences past kMaxHitsPerLine in one line are not kept: the line is found all the same.
    static constexpr std::size_t kMaxLines = 99999;
    static constexpr std::uint32_t kMaxHitsPerLine = 100;
    // Found lines of one page that the page view marks.
    static constexpr std::size_t kMaxPerPage = 100;

    struct Options {
        bool matchCase = false;
        bool wholeWords = false;
    };

    // Only A-Z become a-z.
    static std::string lowerAZ(std::string_view text);

    // Searches every row of the store for the text (server character set); the rows' text is the
    // marked-up lines' text without tags when markup is given. Replaces the table; the current
    // occurrence becomes the first.
    void search(const LineStore& store, const MarkedUpLines* markup, std::string_view text, Options options);
    void clear();

    std::size_t findCount() const { return lines_.size(); }
    bool cut() const { return cut_; }
    std::size_t findLen() const { return findText_.size(); }
    const std::string& findText() const { return findText_; }
    // The counter as shown: the number of found lines, with "+" when the search stopped at the limit.
    std::string countText() const;

    const FoundLine& line(std::size_t record) const { return lines_[record]; }
    // 1-based byte positions of the record's occurrences, ascending.
    std::span<const std::uint32_t> positions(std::size_t record) const;
    // The record of a list row, if it was found.
    std::optional<std::size_t> recordOfRow(std::size_t row) const;
    // The records of a page indexed by its line (rows of the page view), at most kMaxPerPage of
    // them; -1 for a line without one.
    std::vector<int> pageIndex(int page, std::size_t lines) const;

    // The current occurrence: record findRecord, occurrence findHit within it.
    std::size_t findRecord() const { return findRecord_; }
    std::size_t findHit() const { return findHit_; }
    // Step to the next or the previous occurrence, round from the last to the first and back;
    // false when nothing was found.
    bool next();
    bool previous();

private:
    std::string findText_;
    std::vector<FoundLine> lines_;
    std::vector<std::uint32_t> positions_;
    bool cut_ = false;
    std::size_t findRecord_ = 0;
    std::size_t findHit_ = 0;
};

} // namespace rr::find
