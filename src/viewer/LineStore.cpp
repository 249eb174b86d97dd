/*
 * Packs each row of a report into one 64-bit word and answers text and page questions from that
 * table and a page table. A text row holds its offset into the shared buffer (the mapped file when
 * one is attached, the store's own memory otherwise) in the low 40 bits and its length from bit 40
 * up; a page-break row is the top bit alone. Rows are appended in order with appendText,
 * appendFileRow or appendPageBreak, and setPageStart records pages in any order; pageRows and
 * pageOfRow then read both tables together. RowReader walks the same row table but copies the text
 * block by block into its own buffer and recodes each block before handing out views.
 */
#include "viewer/LineStore.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "common/Charset.h"

namespace rr::viewer {

// Gives empty for rows out of range and for page-break rows. An offset at or past the buffer's
// end, such as a file row beyond a shorter mapping, also gives empty, and substr cuts a length
// that runs past the end.
std::string_view LineStore::text(std::size_t row) const {
    if (row >= rows_.size()) return {};
    const std::uint64_t r = rows_[row];
    if ((r & kBreakBit) != 0) return {};
    const std::string_view all = buffer();
    const std::uint64_t offset = r & kOffsetMask;
    // Masking off the break bit before the shift leaves only the length bits. For example, offset
    // 100 with length 5 is stored as 100 | 5 << 40 and reads back as offset 100 and length 5.
    const std::size_t length = static_cast<std::size_t>((r & ~kBreakBit) >> kLengthShift);
    if (offset >= all.size()) return {};
    return all.substr(static_cast<std::size_t>(offset), length);
}

std::string LineStore::displayText(std::size_t row) const {
    return convertCharset(text(row), "WIN");
}

// Page numbers index pageStart_ from 1. A slot that only came into being when setPageStart grew
// the table holds kNoRow and reads as no entry.
std::optional<std::size_t> LineStore::pageStart(int page) const {
    if (page < 1 || page > lastPage()) return std::nullopt;
    const std::uint32_t row = pageStart_[static_cast<std::size_t>(page - 1)];
    if (row == kNoRow) return std::nullopt;
    return row;
}

// For example, say page 2 starts at break row 10, page 3 starts at row 15 and row 14 is also a
// break. Then first is 11, the scan stops at row 14, and the page shows rows 11 to 13.
RowRange LineStore::pageRows(int page) const {
    const auto start = pageStart(page);
    if (!start) return {};
    std::size_t first = *start;
    // Skips the page-break row that an online page starts with, so the page view shows text rows
    // only.
    if (first < rows_.size() && isPageBreak(first)) ++first;
    first = std::min(first, rows_.size());
    std::size_t end = rows_.size();
    // The next page that has an entry bounds the page even where its first line carries no
    // page-break row.
    for (int p = page + 1; p <= lastPage(); ++p) {
        // A later entry that lies before first is passed over, so the bound can never fall below
        // the page's own start.
        if (const auto next = pageStart(p); next && *next >= first) {
            end = std::min(end, *next);
            break;
        }
    }
    // A page-break row inside the range ends the page early, which covers pages whose next entry
    // is missing.
    for (std::size_t r = first; r < end; ++r) {
        if (isPageBreak(r)) {
            end = r;
            break;
        }
    }
    // The max keeps the range from having a negative size when first was clamped to rowCount.
    return {first, std::max(first, end)};
}

int LineStore::pageOfRow(std::size_t row) const {
    // Pages are entered in ascending order of their rows: the last page whose first row is at or
    // before the row. Pages without an entry are passed over.
    int lo = 1, hi = lastPage(), best = 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        // Find an entry at or after mid to compare (entries may be missing in between).
        int probe = mid;
        // Moves right over empty slots to the nearest real entry inside the search window.
        while (probe <= hi && pageStart_[static_cast<std::size_t>(probe - 1)] == kNoRow)
            ++probe;
        // There is no entry from mid to hi, so the answer can only lie left of mid.
        if (probe > hi) {
            hi = mid - 1;
            continue;
        }
        // For example, take entries page 1 = row 0, page 2 missing and page 3 = row 40, with row
        // 45 asked for. Mid 2 probes on to page 3, 40 <= 45 holds, and best becomes 3.
        if (pageStart_[static_cast<std::size_t>(probe - 1)] <= row) {
            best = probe;
            lo = probe + 1;
        } else {
            hi = mid - 1;
        }
    }
    // Stays 1 when the table is empty or when no entry is at or before the row.
    return best;
}

// shrink_to_fit hands back the memory of a large report. Replacing file_ unmaps the old file and
// closes its descriptor, and the new generation tells the per-row tables of other features to
// rebuild.
void LineStore::clear() {
    rows_.clear();
    rows_.shrink_to_fit();
    breakRows_ = 0;
    pageStart_.clear();
    memory_.clear();
    memory_.shrink_to_fit();
    file_ = MappedFile();
    generation_ = nextGeneration();
}

// One counter serves all stores, so each call returns a distinct value even across threads; the
// first value is 1.
std::uint64_t LineStore::nextGeneration() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

// The offset is the buffer's size before the append, so rows point into memory_ in the order they
// were added. Bytes beyond kMaxLineBytes are dropped.
void LineStore::appendText(std::string_view serverText) {
    const std::size_t length = std::min(serverText.size(), kMaxLineBytes);
    const std::uint64_t offset = memory_.size();
    memory_.append(serverText.substr(0, length));
    rows_.push_back(offset | (static_cast<std::uint64_t>(length) << kLengthShift));
}

// A page-break row is the flag alone; counting these rows lets textRowCount subtract them without
// a scan.
void LineStore::appendPageBreak() {
    rows_.push_back(kBreakBit);
    ++breakRows_;
}

// Masking the offset to 40 bits keeps it out of the length and break bits. The row is read against
// whatever attachFile or attachMemory supplies.
void LineStore::appendFileRow(std::uint64_t offset, std::size_t length) {
    length = std::min(length, kMaxLineBytes);
    rows_.push_back((offset & kOffsetMask) | (static_cast<std::uint64_t>(length) << kLengthShift));
}

// The table grows to the page number, with kNoRow in any gaps. The row must be below kNoRow so
// that it cannot be taken for a missing entry.
bool LineStore::setPageStart(int page, std::size_t row) {
    if (page < 1 || page > kMaxPages || row >= kNoRow) return false;
    const auto index = static_cast<std::size_t>(page - 1);
    if (pageStart_.size() <= index) pageStart_.resize(index + 1, kNoRow);
    pageStart_[index] = static_cast<std::uint32_t>(row);
    return true;
}

void LineStore::attachFile(MappedFile file) {
    file_ = std::move(file);
}

// Dropping the mapping makes buffer() fall back to the given bytes.
void LineStore::attachMemory(std::string fileBytes) {
    file_ = MappedFile();
    memory_ = std::move(fileBytes);
}

// A block size of 0 is raised to 1, so each fill still copies at least the row asked for.
RowReader::RowReader(const LineStore& store, Recode recode, std::size_t blockBytes)
    : store_(store), recode_(recode), blockBytes_(std::max<std::size_t>(blockBytes, 1)) {}

// Reuses the buffer when the row's bytes already lie inside [from_, to_); otherwise fill reloads
// starting at the row's offset. The length is clamped to the buffer's end, so the view never
// reaches past what fill copied.
std::string_view RowReader::text(std::size_t row) {
    const auto& rows = store_.rows_;
    if (row >= rows.size()) return {};
    const std::uint64_t r = rows[row];
    if ((r & LineStore::kBreakBit) != 0) return {};
    const std::size_t all = store_.buffer().size();
    const auto offset = static_cast<std::size_t>(r & LineStore::kOffsetMask);
    if (offset >= all) return {};
    const std::size_t length = std::min(
        static_cast<std::size_t>((r & ~LineStore::kBreakBit) >> LineStore::kLengthShift), all - offset);
    if (length == 0) return {};
    // For example, with 4 MiB blocks and rows at offsets 0, 80 and 160, the first call fills [0, 4
    // MiB) and the next two rows come from the buffer without a read.
    if (offset < from_ || offset + length > to_) fill(offset, length);
    return {buffer_.get() + (offset - from_), length};
}

void RowReader::fill(std::size_t offset, std::size_t length) {
    const std::string_view all = store_.buffer();
    const std::size_t n = std::min(std::max(blockBytes_, length), all.size() - offset);
    if (capacity_ < n) {
        buffer_ = std::make_unique<char[]>(n);
        capacity_ = n;
    }
    // The range is cleared first and set again only once the whole block has been copied and
    // recoded.
    from_ = to_ = 0;
    // A file that cannot be read (it always can) is read through its mapping.
    if (store_.file_.empty() || !store_.file_.readAt(offset, buffer_.get(), n))
        std::memcpy(buffer_.get(), all.data() + offset, n);
    // Recoding happens once per block, so every row taken from the block is already recoded.
    if (recode_) recode_(buffer_.get(), n);
    from_ = offset;
    to_ = offset + n;
}

} // namespace rr::viewer
