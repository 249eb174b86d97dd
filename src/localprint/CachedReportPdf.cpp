#include "localprint/CachedReportPdf.h"

#include <fstream>
#include <stdexcept>

#include "localprint/ReportPdf.h"
#include "viewer/ReportIndexer.h"

namespace rr::localprint {

std::filesystem::path CachedReportPdf::outputPath(const std::filesystem::path& folder,
                                                  std::string_view taskName) {
    std::string name(taskName);
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == '?' || c == '*' || u < 0x20 || u == 0x7F) c = '_';
    }
    std::filesystem::path path = folder / (name + ".pdf");
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(path, ec); ++n)
        path = folder / (name + "-" + std::to_string(n) + ".pdf");
    return path;
}

std::string CachedReportPdf::recordText(std::string_view line, char delimiter) {
    const std::size_t p = line.find(delimiter);
    if (p == std::string_view::npos) return std::string(line);
    const std::size_t n = line.find(delimiter, p + 1);
    if (n == std::string_view::npos) return std::string(line);
    const std::size_t f = line.find(delimiter, n + 1);
    if (f == std::string_view::npos) return std::string(line);
    std::string out(1, f - n == 2 ? line[n + 1] : ' ');
    out += line.substr(f + 1, kMaxDelimitedText);
    return out;
}

std::string CachedReportPdf::removeTags(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    bool inTag = false;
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

CachedReportPdf::Result CachedReportPdf::write(const std::filesystem::path& textFile,
                                               const std::filesystem::path& pdfFile, const Options& options) {
    std::ifstream in(textFile, std::ios::binary);
    if (!in) throw std::runtime_error("report file " + textFile.string() + " could not be opened");
    std::string buffer(1 << 20, '\0');
    in.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));

    Result result;
    ReportPdf pdf;
    pdf.setStripeColor(options.stripeColor);
    const bool portrait = options.orientation == 'P';
    pdf.addPage(portrait);

    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    char delimiter = '|';
    bool fixed = false;
    if (const char d = viewer::ReportIndexer::headerDelimiter(line); d != 0) {
        delimiter = d;
        fixed = true;
    }

    long long counted = 0;
    bool toggle = false;
    while (std::getline(in, line)) {
        if (options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed)) {
            result.cancelled = true;
            return result;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (counted == 0 && viewer::ReportIndexer::containsHtmlTag(line)) {
            result.markedUp = true;
            continue;
        }
        ++counted;
        if (!fixed && line.find(delimiter) == std::string::npos) {
            delimiter = viewer::autoDetectDelimiter(textFile);
            fixed = true;
        }
        std::string record = recordText(line, delimiter);
        if (result.markedUp) record = options.stripTags ? options.stripTags(record) : removeTags(record);
        if (!record.empty() && record.front() == '1' && counted > 2) pdf.addPage(portrait);
        // The bands alternate from row to row over the whole file; a plain file has none (a white
        // band on a white page shows nothing).
        ReportPdf::Band band = ReportPdf::Band::None;
        if (options.withBackground) band = toggle ? ReportPdf::Band::Stripe : ReportPdf::Band::White;
        toggle = !toggle;
        pdf.row(record.size() > 1 ? std::string_view(record).substr(1) : std::string_view(), band);
    }
    if (in.bad()) throw std::runtime_error("report file " + textFile.string() + " could not be read");
    pdf.save(pdfFile);
    result.pages = pdf.pageCount();
    return result;
}

} // namespace rr::localprint
