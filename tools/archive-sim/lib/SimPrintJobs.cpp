/*
 * Turns .job files into SimPrintJob values and those values into the command texts the simulator
 * pushes, and it also frames picture requests and transfers. loadPrintJobs splits each file into
 * header keys (the lines before a "---" line) and body lines. It then fills either a label job or
 * a page job, gives a default for each missing key, and converts text to Windows-1252.
 * printJobMessages orders a job's messages. parseImageRequest and imageTransferMessages handle the
 * fixed-width picture request and its start, data and end messages.
 */
#include "SimPrintJobs.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "WireText.h"

namespace rr::sim {

namespace fs = std::filesystem;

namespace {

// Strips spaces, tabs and carriage returns at both ends; text that is all blanks becomes empty.
std::string trimmed(std::string s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives fallback when the key is absent or stoi throws. stoi reads only the leading number, so
// "12px" gives 12.
int number(const std::map<std::string, std::string>& h, const std::string& key, int fallback) {
    const auto it = h.find(key);
    if (it == h.end()) return fallback;
    try {
        return std::stoi(it->second);
    } catch (...) {
        return fallback;
    }
}

std::string text(const std::map<std::string, std::string>& h, const std::string& key,
                 const std::string& fallback = {}) {
    const auto it = h.find(key);
    return it == h.end() ? fallback : it->second;
}

} // namespace

std::vector<std::string> printJobMessages(const SimPrintJob& job) {
    // A label job is one message. A page job's line messages are framed by its start and end
    // messages.
    if (job.kind == SimPrintJob::Kind::Label) return {labelMessage(job.label)};
    std::vector<std::string> out{pageStartMessage(job.page)};
    for (auto& m : pageLinesMessages(job.page, job.lines, 50))
        out.push_back(std::move(m));
    out.push_back(pageEndMessage(job.page));
    return out;
}

std::vector<SimPrintJob> loadPrintJobs(const fs::path& folder, std::vector<std::string>& problems) {
    std::vector<SimPrintJob> jobs;
    std::error_code ec;
    // A missing folder yields no jobs and no problem.
    if (!fs::is_directory(folder, ec)) return jobs;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".job") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    // Each file, skipped ones included, takes the next number from 1001. That number is the
    // default order and, as order % 1000 + 1, the default job number: the third file defaults to
    // order 1003 and job 4.
    std::uint64_t order = 1000;
    for (const auto& file : files) {
        ++order;
        std::istringstream in(readAll(file));
        std::map<std::string, std::string> h;
        std::string line;
        bool body = false;
        std::vector<std::string> lines;
        // Before "---", lines without a colon are ignored and a repeated key keeps its last value.
        // A file without "---" has no body lines.
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!body) {
                if (line == "---") {
                    body = true;
                    continue;
                }
                const auto colon = line.find(':');
                if (colon == std::string::npos) continue;
                h[trimmed(line.substr(0, colon))] = trimmed(line.substr(colon + 1));
            } else {
                lines.push_back(utf8ToCp1252(line));
            }
        }
        SimPrintJob job;
        job.name = file.filename().string();
        const std::string kind = text(h, "kind", "graphical");
        const std::string printer = utf8ToCp1252(text(h, "printer"));
        const auto jobOrder = static_cast<std::uint64_t>(number(h, "order", static_cast<int>(order)));
        // Only the printer is required; every other key has a default.
        if (printer.empty()) {
            problems.push_back(job.name + ": no printer");
            continue;
        }
        // A label keeps its body as one text in which each line ends in CR LF, and job.lines stays
        // empty.
        if (kind == "label") {
            job.kind = SimPrintJob::Kind::Label;
            job.label.order = jobOrder;
            job.label.printer = printer;
            job.label.text50 = utf8ToCp1252(text(h, "text"));
            std::string data;
            for (const auto& l : lines)
                data += l + "\r\n";
            job.label.data = data;
            jobs.push_back(std::move(job));
            continue;
        }
        SimPageJob& p = job.page;
        p.order = jobOrder;
        p.jobNumber = static_cast<std::uint64_t>(number(h, "job", static_cast<int>(order % 1000 + 1)));
        p.printer = printer;
        if (kind == "lineprinter") {
            job.kind = SimPrintJob::Kind::LinePrinter;
            p.word = "PRINTPCLLP";
            const std::string option = text(h, "option", " ");
            // Only the first character counts. An empty value, such as a bare "option:" after
            // trimming, gives a blank.
            p.lineOption = option.empty() ? ' ' : option[0];
        } else {
            // Any kind other than label, lineprinter or file, a misspelt one included, becomes a
            // graphical job.
            job.kind = kind == "file" ? SimPrintJob::Kind::File : SimPrintJob::Kind::Graphical;
            p.word = kind == "file" ? "PRINTFILE " : "PRINTPCL  ";
            const std::string o = text(h, "orientation", "P");
            p.orientation = o.empty() ? 'P' : o[0];
            p.markup = text(h, "markup") == "Y";
            p.font = text(h, "font", "Arial");
            p.fontSize = number(h, "size", 10);
            p.topMargin = number(h, "top", 600);
            p.leftMargin = number(h, "left", 600);
            p.bold = text(h, "bold") == "Y" ? 'Y' : 'N';
            p.lineHeight = number(h, "lineheight", 0);
            p.imageTop = number(h, "imagetop", 0);
            p.imageLeft = number(h, "imageleft", 0);
            p.imageWidth = number(h, "imagewidth", 9900);
            p.imageHeight = number(h, "imageheight", 14040);
            // When the key is absent, linesPerPage keeps SimPageJob's own value.
            if (h.count("linesperpage")) p.linesPerPage = number(h, "linesperpage", 66);
            // A named picture that is missing is reported, but it is still listed with size 0 and
            // the job is kept.
            auto image = [&](const std::string& key) -> std::optional<SimImageBlock> {
                const std::string name = text(h, key);
                if (name.empty()) return std::nullopt;
                std::error_code e;
                const auto size = fs::file_size(folder / "images" / (name + ".png"), e);
                if (e) problems.push_back(job.name + ": no picture images/" + name + ".png");
                return SimImageBlock{name, kSimImageTimestamp, e ? 0 : size};
            };
            p.image1 = image("image1");
            p.image2 = image("image2");
            // image2 takes precedence and gives '2'. Otherwise image1 gives 'F' when form is Y and
            // 'Y' when it is not, and a job without pictures gives 'N'.
            p.backgroundKind = p.image2 ? '2' : p.image1 ? (text(h, "form") == "Y" ? 'F' : 'Y') : 'N';
        }
        job.lines = std::move(lines);
        jobs.push_back(std::move(job));
    }
    return jobs;
}

// Positions are 1-based: client 21-23, name 24-39, type 40-47. A field that starts past the end is
// empty, and one cut short keeps what remains, trimmed.
SimImageRequest parseImageRequest(std::string_view t) {
    auto field = [&](std::size_t pos, std::size_t len) {
        if (pos - 1 >= t.size()) return std::string();
        return trimmed(std::string(t.substr(pos - 1, len)));
    };
    return SimImageRequest{field(21, 3), field(24, 16), field(40, 8)};
}

// Builds a start message with the byte count zero-filled to 8 and the name padded to 99, then the
// bytes in pieces of chunk, then an end message. Example: 70000 bytes give pieces of 30000, 30000
// and 10000, while no bytes give only the start and end messages.
std::vector<std::string> imageTransferMessages(const std::string& fileName, const std::string& bytes,
                                               std::size_t chunk) {
    std::vector<std::string> out;
    out.push_back("GETTXTFILES" + zeroFill(bytes.size(), 8) + padBytes(fileName, 99));
    for (std::size_t at = 0; at < bytes.size(); at += chunk)
        out.push_back("GETTXTFILEN" + bytes.substr(at, chunk));
    out.push_back("GETTXTFILEE");
    return out;
}

} // namespace rr::sim
