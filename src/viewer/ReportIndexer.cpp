#include "viewer/ReportIndexer.h"

#include <cstring>
#include <fstream>

namespace rr::viewer {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns nullptr for an empty or reversed range, so memchr never gets a length computed from end
// < from; otherwise it returns memchr's own result.
const char* find(const char* from, const char* end, char c) {
    if (from >= end) return nullptr;
    return static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(end - from)));
}

} // namespace

ReportIndexer::ReportIndexer(LineStore& store, std::size_t maxRows) : store_(store), maxRows_(maxRows) {
    store_.clear();
    // Page 1 starts at row 0 even when no line carries the carriage control '1', so pagesFound is
    // never below 1.
    store_.setPageStart(1, 0);
}

char ReportIndexer::autoDetectDelimiter(std::string_view line2) {
    // Examples: "00012;x" skips the digits "00012" and returns ';'. "12345" runs to its end and
    // returns its last character, '5'. "" or "A|x" returns '|'.
    if (line2.empty() || !isDigit(line2.front())) return '|';
    std::size_t i = 0;
    while (i < line2.size() && isDigit(line2[i]))
        ++i;
    return i < line2.size() ? line2[i] : line2.back();
}

char ReportIndexer::headerDelimiter(std::string_view header) {
    // The size checks keep substr and header[22] inside the header. Example: 15 blanks, "PRFX", 3
    // blanks, '|' puts '|' at index 22. The result 0 means the header names no delimiter.
    if (header.size() > 15 && header.substr(15, 4) == "PRFX" && header.size() >= 23) return header[22];
    return 0;
}

bool ReportIndexer::containsHtmlTag(std::string_view line) {
    static constexpr std::string_view kTag = "<html>";
    if (line.size() < kTag.size()) return false;
    // The inner loop starts at k = 1 because line[i] is already '<'. Upper-case letters are
    // folded, so "x<Html>y" matches at i = 1.
    for (std::size_t i = 0; i + kTag.size() <= line.size(); ++i) {
        if (line[i] != '<') continue;
        bool match = true;
        for (std::size_t k = 1; k < kTag.size() && match; ++k) {
            char c = line[i + k];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            match = c == kTag[k];
        }
        if (match) return true;
    }
    return false;
}

void ReportIndexer::feed(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    // base is the file offset of bytes[0]. offset_ moves on before the piece is parsed, so
    // bytesRead covers every byte fed.
    const std::uint64_t base = offset_;
    offset_ += bytes.size();
    // A pending partial line ends at the first line feed of this piece. Its row takes the offset
    // saved in lineStart_, not base.
    if (!carry_.empty() || p == end) {
        const char* nl = find(p, end, '\n');
        if (nl == nullptr) {
            carry_.append(p, end);
            return;
        }
        carry_.append(p, nl);
        line(lineStart_, carry_);
        carry_.clear();
        p = nl + 1;
    }
    while (p < end) {
        const char* nl = find(p, end, '\n');
        // at is the file offset of the line's first byte; the row offsets in the store are built
        // from it.
        const std::uint64_t at = base + static_cast<std::uint64_t>(p - bytes.data());
        if (nl == nullptr) {
            // Bytes after the last line feed wait in carry_ for the next feed or for finish.
            lineStart_ = at;
            carry_.assign(p, end);
            // An empty carry_ marks "no partial line"; a partial line is never empty here.
            return;
        }
        line(at, std::string_view(p, static_cast<std::size_t>(nl - p)));
        p = nl + 1;
    }
}

void ReportIndexer::finish() {
    if (!carry_.empty()) {
        line(lineStart_, carry_);
        carry_.clear();
    }
}

void ReportIndexer::line(std::uint64_t offset, std::string_view bytes) {
    // A CR before the line feed is dropped, so "abc\r\n" gives the text "abc" with length 3.
    if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
    ++lineNumber_;
    if (lineNumber_ == 1) {
        header_ = std::string(bytes);
        if (const char d = headerDelimiter(header_); d != 0) {
            delimiter_ = d;
            headerNamedDelimiter_ = true;
        }
        return;
    }
    if (lineNumber_ == 2 && !headerNamedDelimiter_) delimiter_ = autoDetectDelimiter(bytes);
    // Empty lines do not use up the check; a marked-up first line returns before any row is added.
    if (!htmlChecked_ && !bytes.empty()) {
        htmlChecked_ = true;
        if (containsHtmlTag(bytes)) {
            markedUp_ = true;
            return;
        }
    }

    // Delimited: the carriage control follows the second delimiter, the text the third.
    char cc = 0;
    std::size_t textFrom = 0, textLength = 0;
    const char* const b = bytes.data();
    const char* const e = b + bytes.size();
    const char* d1 = find(b, e, delimiter_);
    const char* d2 = d1 ? find(d1 + 1, e, delimiter_) : nullptr;
    const char* d3 = d2 ? find(d2 + 1, e, delimiter_) : nullptr;
    // Example with '|': in "0|0|1|Total", d2 is index 3, so cc = '1', and d3 is index 5, so the
    // text is "Total" from index 6. The text is cut to kMaxDelimitedText. Any further '|' stays
    // part of the text.
    if (d3 != nullptr) {
        cc = d2[1];
        textFrom = static_cast<std::size_t>(d3 + 1 - b);
        textLength = std::min(bytes.size() - textFrom, kMaxDelimitedText);
    } else if (!bytes.empty()) {
        cc = bytes.front();
        textFrom = 1;
        textLength = bytes.size() - 1;
    }

    // A line and the page-break row before it need room for two rows.
    if (store_.rowCount() + 2 > maxRows_) {
        // rowCount stops growing, so every later line also fails this check and is dropped.
        rowTableFull_ = true;
        return;
    }
    // A '1' on the first row adds no break. Once the page table is full, breaks are still appended
    // but page_ stays the same, so the lines stay on the last page.
    if (cc == '1' && store_.rowCount() > 0) {
        store_.appendPageBreak();
        if (page_ < LineStore::kMaxPages) {
            ++page_;
            store_.setPageStart(page_, store_.rowCount());
        } else {
            pageTableFull_ = true;
        }
    }
    // The offset and length point into the file, without the delimiters, the carriage control or
    // the CR.
    store_.appendFileRow(offset + textFrom, textLength);
}

char autoDetectDelimiter(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    // Opens the file on its own, reads at most two lines, and returns '|' when the file cannot be
    // opened or has fewer than two lines.
    if (!in || !std::getline(in, line) || !std::getline(in, line)) return '|';
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return ReportIndexer::autoDetectDelimiter(line);
}

} // namespace rr::viewer
