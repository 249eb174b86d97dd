// Reads a report text file (the decompressed report of the local cache) into a LineStore, as the
// bytes come: from the cached file in large reads, or straight from the decompressor.
//
// The file format:
//  1. Line 1 is the header record and is not shown. When it is longer than 15 characters and
//     positions 16-19 hold "PRFX", position 23 is the field delimiter.
//  2. Without such a header the delimiter comes from line 2 (autoDetectDelimiter).
//  3. Every further line is a delimited line when it has at least three delimiters: the character
//     after the second delimiter is the carriage-control character, the text is what follows the
//     third delimiter (at most 199 characters). Any other line is a plain line: its first
//     character is the carriage-control character, the rest the text.
//  4. Carriage control "1" starts a new page: a page-break row goes before the line (never before
//     the report's first row) and the page table gets the line's row.
//  5. When the first non-empty line after the header contains "<html>" in any letter case, the
//     report is marked up and that line is not shown.
// A carriage return before the line feed belongs to the line end. Rows refer to the bytes by
// their offset in the file; the caller attaches the file's text to the store afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "viewer/LineStore.h"

namespace rr::viewer {

class ReportIndexer {
public:
    static constexpr std::size_t kMaxDelimitedText = 199;
    // The row table's room (8 bytes a row): a file of more lines (a flood of line feeds) is read up
    // to it; the lines beyond are not shown.
    static constexpr std::size_t kMaxRows = std::size_t{1} << 23;

    // The store is cleared; page 1 begins at row 0.
    explicit ReportIndexer(LineStore& store, std::size_t maxRows = kMaxRows);

    // The next bytes of the file, in order.
    void feed(std::string_view bytes);
    // The end of the file: a last line without a line feed counts as a line.
    void finish();

    const std::string& header() const { return header_; }
    char delimiter() const { return delimiter_; }
    bool markedUp() const { return markedUp_; }
    // Pages found by carriage control (at least 1).
    int pagesFound() const { return page_; }
    // Pages beyond the page table's room: their lines stay on its last page.
    bool pageTableFull() const { return pageTableFull_; }
    // Lines beyond kMaxRows rows were passed over.
    bool rowTableFull() const { return rowTableFull_; }
    std::uint64_t bytesRead() const { return offset_; }

    // The delimiter of a file whose header names none, from its line 2: "|" unless the line begins
    // with a digit; then the character after the leading digits (the last character when the line
    // is all digits).
    static char autoDetectDelimiter(std::string_view line2);
    // The delimiter a header record names ("PRFX" at 16-19, delimiter at 23), or 0.
    static char headerDelimiter(std::string_view header);
    // "<html>" in any letter case.
    static bool containsHtmlTag(std::string_view line);

private:
    void line(std::uint64_t offset, std::string_view bytes);

    LineStore& store_;
    std::uint64_t offset_ = 0;     // file offset of the next byte fed
    std::uint64_t lineStart_ = 0;  // file offset of the partial line in carry_
    std::string carry_;            // a line that spans two feeds
    std::uint64_t lineNumber_ = 0; // lines seen, from 1
    std::string header_;
    char delimiter_ = '|';
    bool headerNamedDelimiter_ = false;
    bool htmlChecked_ = false;
    bool markedUp_ = false;
    int page_ = 1;
    bool pageTableFull_ = false;
    bool rowTableFull_ = false;
    std::size_t maxRows_;
};

// The delimiter of a report text file from its first two lines (the file is read no further);
// "|" when it cannot be read.
char autoDetectDelimiter(const std::filesystem::path& file);

} // namespace rr::viewer
