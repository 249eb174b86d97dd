// Reads a written PDF back with poppler-utils and qpdf: page count and size, the words with their
// boxes, a pixel of the rendered page, and qpdf's structure check.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace rr::pdfcheck {

struct Word {
    std::string text;
    double xMin, yMin, xMax, yMax; // from the top left corner, in points
};

inline bool haveTool(const char* name) {
    const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

inline bool haveProbes() {
    return haveTool("pdfinfo") && haveTool("pdftotext") && haveTool("pdftoppm") && haveTool("qpdf");
}

// The command's standard output; its exit status in status.
inline std::string run(const std::string& cmd, int* status = nullptr) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int rc = pclose(p);
    if (status) *status = rc;
    return out;
}

inline std::string quote(const std::filesystem::path& p) {
    std::string q = "'";
    for (const char c : p.string())
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline bool qpdfCheck(const std::filesystem::path& pdf) {
    int status = -1;
    run("qpdf --check " + quote(pdf) + " 2>&1", &status);
    return status == 0;
}

inline int pageCount(const std::filesystem::path& pdf) {
    std::smatch m;
    const std::string info = run("pdfinfo " + quote(pdf) + " 2>/dev/null");
    static const std::regex re("Pages:\\s+(\\d+)");
    return std::regex_search(info, m, re) ? std::stoi(m[1]) : -1;
}

// "W x H" of a page, as pdfinfo gives it.
inline std::string pageSize(const std::filesystem::path& pdf, int page) {
    const std::string n = std::to_string(page);
    const std::string info = run("pdfinfo -f " + n + " -l " + n + " " + quote(pdf) + " 2>/dev/null");
    static const std::regex re("Page\\s+\\d+ size:\\s+([0-9.]+) x ([0-9.]+)");
    std::smatch m;
    if (!std::regex_search(info, m, re)) return "?";
    return std::to_string(static_cast<int>(std::stod(m[1]))) + " x " +
           std::to_string(static_cast<int>(std::stod(m[2])));
}

inline std::string pageText(const std::filesystem::path& pdf, int page) {
    const std::string n = std::to_string(page);
    return run("pdftotext -layout -f " + n + " -l " + n + " " + quote(pdf) + " - 2>/dev/null");
}

inline std::vector<Word> words(const std::filesystem::path& pdf, int page) {
    const std::string n = std::to_string(page);
    const std::string html =
        run("pdftotext -bbox -f " + n + " -l " + n + " " + quote(pdf) + " - 2>/dev/null");
    static const std::regex re(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    std::vector<Word> out;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        out.push_back(Word{m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return out;
}

// The RGB of the pixel at (x, y) points from the top left of a page rendered at 72 dpi.
inline std::optional<std::array<int, 3>> pixel(const std::filesystem::path& pdf, int page, int x, int y) {
    const std::string n = std::to_string(page);
    const std::string ppm = run("pdftoppm -r 72 -f " + n + " -l " + n + " -x " + std::to_string(x) + " -y " +
                                std::to_string(y) + " -W 1 -H 1 " + quote(pdf) + " 2>/dev/null");
    // "P6\n1 1\n255\n" and three bytes
    if (ppm.size() < 3 || ppm.compare(0, 2, "P6") != 0) return std::nullopt;
    const std::string tail = ppm.substr(ppm.size() - 3);
    return std::array<int, 3>{static_cast<unsigned char>(tail[0]), static_cast<unsigned char>(tail[1]),
                              static_cast<unsigned char>(tail[2])};
}

} // namespace rr::pdfcheck
