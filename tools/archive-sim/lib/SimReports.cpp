/*
 * Loads a report file into one Windows-1252 byte string plus a table of lines. Each line is a
 * carriage-control character with an offset and length into those bytes, and a second list marks
 * the lines that begin pages. A file is either plain, where each line's first character is its
 * carriage control, or already in archive format, recognised by a header line that also gives the
 * field delimiter. archiveText turns plain text into archive format. SimReports scans the data
 * folder's company/folder/file tree into a numbered list that can be searched by order number or
 * file name.
 */
#include "SimReports.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "WireText.h"

namespace rr::sim {

namespace {

// Lower-cases only ASCII, so "<HTML>" anywhere in the line matches.
bool hasHtmlTag(std::string_view line) {
    std::string lower(line);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower.find("<html>") != std::string::npos;
}

// Needs 23 characters because load reads the delimiter at index 22.
bool isArchiveHeader(std::string_view line) {
    return line.size() >= 23 && line.substr(15, 4) == "PRFX";
}

const char* findIn(const char* from, const char* end, char c) {
    for (const char* p = from; p < end; ++p)
        if (*p == c) return p;
    return nullptr;
}

} // namespace

// Offsets point into out.bytes_, so those bytes must stay unchanged once lines are built. A '\r'
// before '\n' is dropped, and a final '\n' adds no empty line.
bool SimReportText::load(const std::filesystem::path& file, SimReportText& out, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot read " + file.string();
        return false;
    }
    const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    out = SimReportText();
    out.bytes_ = utf8ToCp1252(utf8);
    const std::string_view all(out.bytes_);
    std::size_t pos = 0;
    std::size_t number = 0;
    char delimiter = '|';
    bool htmlChecked = false;
    while (pos < all.size()) {
        std::size_t end = all.find('\n', pos);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(pos, end - pos);
        const std::size_t lineStart = pos;
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++number;
        // Only the first line can be the header. It is no report line, yet it still counts in
        // number.
        if (number == 1 && isArchiveHeader(line)) {
            out.archiveFormat_ = true;
            delimiter = line[22];
            continue;
        }
        // Only the first non-empty line is tested. A line with <html> is kept aside and is not a
        // report line.
        if (!htmlChecked && !line.empty()) {
            htmlChecked = true;
            if (hasHtmlTag(line)) {
                out.htmlLine_ = std::string(line);
                continue;
            }
        }
        Line l;
        if (out.archiveFormat_) {
            const char* b = line.data();
            const char* e = b + line.size();
            const char* d1 = findIn(b, e, delimiter);
            const char* d2 = d1 ? findIn(d1 + 1, e, delimiter) : nullptr;
            const char* d3 = d2 ? findIn(d2 + 1, e, delimiter) : nullptr;
            // The text follows the third delimiter, and the carriage control is the character just
            // after the second. Example: "00000001|00001|1|Hello" gives '1' and "Hello". A line
            // with fewer than three delimiters is read like plain text.
            if (d3 != nullptr) {
                l.carriageControl = d2[1];
                l.offset = lineStart + static_cast<std::size_t>(d3 + 1 - b);
                l.length = static_cast<std::size_t>(e - d3 - 1);
            } else {
                l.carriageControl = line.empty() ? ' ' : line.front();
                l.offset = lineStart + (line.empty() ? 0 : 1);
                l.length = line.empty() ? 0 : line.size() - 1;
            }
        } else {
            l.carriageControl = line.empty() ? ' ' : line.front();
            l.offset = lineStart + (line.empty() ? 0 : 1);
            l.length = line.empty() ? 0 : line.size() - 1;
        }
        // A '1' starts a page, and the first line always does. The back() test keeps a single
        // start when the first line is also a '1'.
        if (l.carriageControl == '1' || out.pageStarts_.empty()) {
            if (out.pageStarts_.empty() || out.pageStarts_.back() != out.lines_.size())
                out.pageStarts_.push_back(out.lines_.size());
        }
        out.widest_ = std::max(out.widest_, l.length);
        out.lines_.push_back(l);
    }
    return true;
}

// Pages are numbered from 1, and 0 or a number past the last gives no lines.
std::vector<SimReportText::Line> SimReportText::page(std::size_t p) const {
    if (p < 1 || p > pageStarts_.size()) return {};
    const std::size_t first = pageStarts_[p - 1];
    const std::size_t end = p < pageStarts_.size() ? pageStarts_[p] : lines_.size();
    return std::vector<Line>(lines_.begin() + static_cast<std::ptrdiff_t>(first),
                             lines_.begin() + static_cast<std::ptrdiff_t>(end));
}

std::string SimReportText::archiveText(const std::string& headerRecord) const {
    // Text already in archive format is returned unchanged, and headerRecord is ignored.
    if (archiveFormat_) return bytes_;
    std::string out;
    // The 18 per line are the fixed "NNNNNNNN|PPPPP|C|" plus the line feed.
    out.reserve(bytes_.size() + lines_.size() * 18 + headerRecord.size() + 1);
    out += headerRecord;
    out += '\n';
    if (!htmlLine_.empty()) out += htmlLine_ + '\n';
    std::size_t page = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        while (page < pageStarts_.size() && pageStarts_[page] <= i)
            ++page;
        const Line& l = lines_[i];
        out += zeroFill(i + 1, 8);
        out += '|';
        out += zeroFill(page, 5);
        out += '|';
        out += l.carriageControl;
        out += '|';
        // The client takes at most 199 characters of a delimited line's text.
        out += text(l).substr(0, 199);
        out += '\n';
    }
    return out;
}

SimReports SimReports::scan(const std::filesystem::path& dataFolder) {
    SimReports r;
    std::error_code ec;
    if (dataFolder.empty()) return r;
    const auto root = dataFolder / "folders";
    if (!std::filesystem::is_directory(root, ec)) return r;
    std::vector<std::filesystem::path> files;
    // An iteration error ends the walk; the files found so far are kept.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".txt") files.push_back(it->path());
    }
    // Sorting fixes the numbers that add hands out.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        const auto rel = std::filesystem::relative(f, root, ec);
        auto part = rel.begin();
        // Only files exactly two folders below root count, as company, folder and file.
        if (rel.empty() || std::distance(rel.begin(), rel.end()) != 3) continue;
        SimReportFile rf;
        rf.company = (part++)->string();
        rf.folder = (part++)->string();
        rf.file = f;
        // A CSV of the same name under converted/<company>/<folder> is attached when it exists.
        const auto csv =
            dataFolder / "converted" / rf.company / rf.folder / f.filename().replace_extension(".csv");
        if (std::filesystem::is_regular_file(csv, ec)) rf.converted = csv;
        r.add(std::move(rf));
    }
    return r;
}

void SimReports::add(SimReportFile report) {
    // A missing number becomes the 1-based position zero-filled to 10, so the third report gets
    // "0000000003". Given numbers are not checked for duplicates.
    const std::string n = zeroFill(reports_.size() + 1, 10);
    if (report.orderNr.empty()) report.orderNr = n;
    if (report.reportNr.empty()) report.reportNr = n;
    reports_.push_back(std::move(report));
}

// Returns the first match. The pointer refers into reports_, so a later add may invalidate it.
const SimReportFile* SimReports::find(std::string_view orderNr) const {
    for (const auto& r : reports_)
        if (r.orderNr == orderNr) return &r;
    return nullptr;
}

// Compares the file name only. When two folders hold the same name, the first in sorted order
// wins.
const SimReportFile* SimReports::findByFileName(std::string_view name) const {
    for (const auto& r : reports_)
        if (r.file.filename() == name) return &r;
    return nullptr;
}

} // namespace rr::sim
