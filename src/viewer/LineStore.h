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
#include <memory>
#include <optional>
#include <span>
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

class RowReader;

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
    friend class RowReader;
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

// Reads the rows' text one after the other through a buffer of its own, for a pass over the whole
// report (find). The bytes of a mapped file are read from the file rather than through the
// mapping: a mapped page once touched stays in the process's memory as long as the report is
// loaded, while the buffer is reused, so that what stays is what the views have shown. Rows asked
// for in ascending order are read a block at a time; any order gives the right text.
class RowReader {
public:
    static constexpr std::size_t kBlockBytes = std::size_t{4} << 20;
    // Applied to every block read, before its rows are handed out (folding the case of letters).
    using Recode = void (*)(char* bytes, std::size_t n);

    explicit RowReader(const LineStore& store, Recode recode = nullptr, std::size_t blockBytes = kBlockBytes);
    // The row's text as LineStore::text gives it, recoded, in the reader's buffer: valid until the
    // next call. Empty for a page-break row or a row past the end.
    std::string_view text(std::size_t row);

private:
    void fill(std::size_t offset, std::size_t length);

    const LineStore& store_;
    Recode recode_;
    std::size_t blockBytes_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t from_ = 0; // the buffer holds the bytes [from_, to_) of the store's text
    std::size_t to_ = 0;
};

} // namespace rr::viewer
