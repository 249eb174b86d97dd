// The loaded report as the viewer, find, marked-up lines, annotations, local printing and PDF
// creation read it: one text buffer and one row table.
//
// The text buffer holds the report's own bytes in the server character set: the mapped cache file
// of a report read from the cache, or the store's own memory for pages read online. A row is
// either a text line (a range of that buffer: 8 bytes per row) or a page-break row (a flag).
// Text is converted to the interface's character set when it is drawn, never stored twice.
//
// The page table gives the first row of every page, numbered from 1, with room for kMaxPages
// pages. Rows and pages are numbered as the list view shows them: row 0 is the first row.
//
// Features that keep something per row (the find index, the tags of a marked-up line) keep it in
// their own tables, sized by rowCount() and rebuilt when generation() changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/MappedFile.h"

namespace rr::viewer {

struct RowRange {
    std::size_t first = 0;
    std::size_t end = 0; // one past the last row
    std::size_t size() const { return end - first; }
    bool empty() const { return end <= first; }
};

class LineStore {
public:
    static constexpr int kMaxPages = 100000;
    // A line longer than this is cut to it (no report line comes near).
    static constexpr std::size_t kMaxLineBytes = (std::size_t{1} << 23) - 1;

    LineStore() = default;
    LineStore(LineStore&&) noexcept = default;
    LineStore& operator=(LineStore&&) noexcept = default;
    LineStore(const LineStore&) = delete;
    LineStore& operator=(const LineStore&) = delete;

    // --- reading ---
    std::size_t rowCount() const { return rows_.size(); }
    std::size_t textRowCount() const { return rows_.size() - breakRows_; }
    bool isPageBreak(std::size_t row) const { return row < rows_.size() && (rows_[row] & kBreakBit) != 0; }
    // The row's text in the server character set; empty for a page-break row or a row past the end.
    // The view stays valid until the store changes.
    std::string_view text(std::size_t row) const;
    // The same converted for display (the interface's UTF-8).
    std::string displayText(std::size_t row) const;

    // The highest page number in the page table (0 when it is empty).
    int lastPage() const { return static_cast<int>(pageStart_.size()); }
    // The page table's first row of the page: read from the cache, the first text row of the page;
    // read online, the first row added for it (its page-break row, when one was inserted).
    std::optional<std::size_t> pageStart(int page) const;
    // The rows of a page as the page view shows them: from its first row (one later when that is a
    // page-break row) up to the next page-break row, the next page's first row or the end.
    RowRange pageRows(int page) const;
    // The page a row belongs to (1 when the table is empty); a page-break row belongs to the page it
    // starts.
    int pageOfRow(std::size_t row) const;

    // New at every clear() and unique among all stores (a store moved in from a reader counts as
    // another report), so that per-row tables of other features know when to start over.
    std::uint64_t generation() const { return generation_; }

    // --- building ---
    // Empties rows, pages and text; the next report starts.
    void clear();
    // Online reading: the text is copied into the store's own buffer.
    void appendText(std::string_view serverText);
    void appendPageBreak();
    // A row of the attached file's bytes (see attachFile).
    void appendFileRow(std::uint64_t offset, std::size_t length);
    // Records the page's first row; false (nothing written) beyond kMaxPages or for page < 1.
    bool setPageStart(int page, std::size_t row);
    // The text of the rows added with appendFileRow: the mapped file, or the file's bytes held in
    // memory (a small file, a test).
    void attachFile(MappedFile file);
    void attachMemory(std::string fileBytes);
    void reserveRows(std::size_t n) { rows_.reserve(n); }

private:
    static constexpr std::uint64_t kBreakBit = std::uint64_t{1} << 63;
    static constexpr int kLengthShift = 40;
    static constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kLengthShift) - 1;
    static constexpr std::uint32_t kNoRow = std::numeric_limits<std::uint32_t>::max();

    std::string_view buffer() const { return file_.empty() ? std::string_view(memory_) : file_.bytes(); }

    std::vector<std::uint64_t> rows_; // offset (40 bits), length (23 bits), page-break flag
    std::size_t breakRows_ = 0;
    std::vector<std::uint32_t> pageStart_; // index page - 1; kNoRow when not known
    std::string memory_;                   // online reading
    MappedFile file_;                      // read from the cache
    static std::uint64_t nextGeneration();
    std::uint64_t generation_ = nextGeneration();
};

} // namespace rr::viewer
