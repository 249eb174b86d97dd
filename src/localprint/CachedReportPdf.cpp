/*
 * Turns a cached report text file into a PDF without showing it. write maps the file and reads the
 * header line for the delimiter. Each later non-empty line then goes through splitRecord (plain
 * reports) or through recordText plus tag removal (marked-up ones), which yields a carriage
 * control and the row text. ReportPdf lays that text out with alternating bands. outputPath picks
 * the target name beforehand, and recordText and removeTags also serve callers on their own.
 */
#include "localprint/CachedReportPdf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "common/ConfinedFolder.h"
#include "localprint/ReportPdf.h"
#include "viewer/MappedFile.h"
#include "viewer/ReportIndexer.h"

namespace rr::localprint {

std::filesystem::path CachedReportPdf::outputPath(const std::filesystem::path& folder,
                                                  std::string_view taskName) {
    std::string name(taskName);
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        // The characters 0x00 to 0x1F and 0x7F (control characters and DEL) are replaced too,
        // before ConfinedFolder looks for a free name.
        if (c == '/' || c == '\\' || c == '?' || c == '*' || u < 0x20 || u == 0x7F) c = '_';
    }
    const auto free = ConfinedFolder(folder).firstFreeName(name, ".pdf", true);
    return free ? folder / *free : std::filesystem::path();
}

std::string CachedReportPdf::recordText(std::string_view line, char delimiter) {
    const std::size_t p = line.find(delimiter);
    if (p == std::string_view::npos) return std::string(line);
    const std::size_t n = line.find(delimiter, p + 1);
    if (n == std::string_view::npos) return std::string(line);
    const std::size_t f = line.find(delimiter, n + 1);
    if (f == std::string_view::npos) return std::string(line);
    // Only a single character between the second and third delimiter counts as carriage control:
    // "A|B|1|text" gives p=1, n=3, f=5, f - n = 2, so "1text"; "A|B||text" gives " text". The
    // field between the first two delimiters is not used.
    std::string out(1, f - n == 2 ? line[n + 1] : ' ');
    out += line.substr(f + 1, kMaxDelimitedText);
    return out;
}

std::string CachedReportPdf::removeTags(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    bool inTag = false;
    // An unclosed "<" drops everything to the end of the line; a ">" outside a tag is kept as
    // text.
    for (const char c : line) {
        if (inTag) {
            inTag = c != '>';
        } else if (c == '<') {
            inTag = true;
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

// The carriage control and the text of a line, as recordText makes them, without copying.
void splitRecord(std::string_view line, char delimiter, char& control, std::string_view& text) {
    const std::size_t p = line.find(delimiter);
    const std::size_t n = p == std::string_view::npos ? p : line.find(delimiter, p + 1);
    const std::size_t f = n == std::string_view::npos ? n : line.find(delimiter, n + 1);
    // With fewer than three delimiters the whole line is used: its first character is the control
    // and the rest is the text, the same split write makes after recordText for marked-up lines.
    if (f == std::string_view::npos) {
        control = line.empty() ? ' ' : line.front();
        text = line.empty() ? line : line.substr(1);
        return;
    }
    control = f - n == 2 ? line[n + 1] : ' ';
    text = line.substr(f + 1, CachedReportPdf::kMaxDelimitedText);
}

// The file mapped into memory (read, not copied); an empty file is an empty view.
viewer::MappedFile mapFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("report file " + file.string() + " could not be opened");
    struct stat st {};
    viewer::MappedFile mapped;
    std::string reason;
    const bool ok = ::fstat(fd, &st) == 0 &&
                    viewer::MappedFile::map(fd, static_cast<std::size_t>(st.st_size), mapped, reason);
    ::close(fd);
    if (!ok) throw std::runtime_error("report file " + file.string() + " could not be read " + reason);
    return mapped;
}

} // namespace

CachedReportPdf::Result CachedReportPdf::write(const std::filesystem::path& textFile,
                                               const std::filesystem::path& pdfFile, const Options& options) {
    const viewer::MappedFile mapped = mapFile(textFile);
    const std::string_view bytes = mapped.bytes();
    Result result;
    ReportPdf pdf;
    pdf.setStripeColor(options.stripeColor);
    const bool portrait = options.orientation == 'P';
    // The first page exists before any line is read, so a file with only a header still gives one
    // page.
    pdf.addPage(portrait);

    std::size_t pos = 0;
    // A last line without "\n" is still read, a trailing "\n" gives no extra empty line, and a
    // "\r" before the "\n" is dropped.
    auto nextLine = [&bytes, &pos](std::string_view& line) {
        if (pos >= bytes.size()) return false;
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = end + 1;
        return true;
    };

    std::string_view line;
    // The first line is always the header and is never printed.
    nextLine(line);
    char delimiter = '|';
    bool fixed = false;
    if (const char d = viewer::ReportIndexer::headerDelimiter(line); d != 0) {
        delimiter = d;
        fixed = true;
    }

    long long counted = 0;
    bool toggle = false;
    std::string stripped;
    while (nextLine(line)) {
        // Checked once per line; a cancelled run returns before save, so no PDF is written and
        // pages stays 0.
        if (options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed)) {
            result.cancelled = true;
            return result;
        }
        // Empty lines neither count nor flip the band toggle.
        if (line.empty()) continue;
        if (counted == 0 && viewer::ReportIndexer::containsHtmlTag(line)) {
            result.markedUp = true;
            continue;
        }
        ++counted;
        // While the delimiter is not fixed, the first counted line without "|" lets the viewer's
        // detection choose it from the file; this happens at most once.
        if (!fixed && line.find(delimiter) == std::string_view::npos) {
            delimiter = viewer::autoDetectDelimiter(textFile);
            fixed = true;
        }
        char control = ' ';
        std::string_view text;
        if (result.markedUp) {
            const std::string record = recordText(line, delimiter);
            stripped = options.stripTags ? options.stripTags(record) : removeTags(record);
            control = stripped.empty() ? ' ' : stripped.front();
            text = stripped.empty() ? std::string_view() : std::string_view(stripped).substr(1);
        } else {
            splitRecord(line, delimiter, control, text);
        }
        // The first page is already open, so a "1" on the first or second counted line does not
        // leave an empty page.
        if (control == '1' && counted > 2) pdf.addPage(portrait);
        // The bands alternate from row to row over the whole file; a plain file has none (a white
        // band on a white page shows nothing).
        ReportPdf::Band band = ReportPdf::Band::None;
        if (options.withBackground) band = toggle ? ReportPdf::Band::Stripe : ReportPdf::Band::White;
        // toggle flips on every counted row even without background, so with it the first row is
        // White, the second Stripe, and so on.
        toggle = !toggle;
        pdf.row(text, band);
    }
    pdf.save(pdfFile);
    result.pages = pdf.pageCount();
    return result;
}

} // namespace rr::localprint
