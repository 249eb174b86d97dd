// The report texts the simulator serves to the viewer, by order number: the files below
// folders/<company>/<folder>/ of the data folder, numbered in path order from 1, and any a test or
// benchmark adds. A report with a converted (spreadsheet) version has a CSV of the same name below
// converted/<company>/<folder>/. Read-only while the server runs.
//
// A report file is either plain, one report line per line with its carriage-control character
// first ("1" starts a page), or already in the archive's file format: a header record with "PRFX"
// at positions 16-19 and its delimiter at 23, then delimited lines (the carriage control after the
// second delimiter, the text after the third).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rr::sim {

struct SimReportFile {
    std::string company; // 3 characters
    std::string folder;  // the directory below folders/<company>/
    std::filesystem::path file;
    std::string reportNr;            // 10 digits
    std::string orderNr;             // 10 digits
    std::filesystem::path converted; // the converted version's CSV; empty when there is none
};

// A report text read for serving: its lines in the server character set, split into pages.
class SimReportText {
public:
    struct Line {
        char carriageControl = ' ';
        std::size_t offset = 0; // of the text in bytes()
        std::size_t length = 0;
    };

    // Reads the file; false (and why) when it cannot be read.
    static bool load(const std::filesystem::path& file, SimReportText& out, std::string& why);

    std::size_t pages() const { return pageStarts_.size(); }
    // The lines of page p (1-based); empty beyond the last page.
    std::vector<Line> page(std::size_t p) const;
    std::string_view text(const Line& l) const { return std::string_view(bytes_).substr(l.offset, l.length); }
    bool archiveFormat() const { return archiveFormat_; }
    // A marked-up report: its first non-empty line holds "<html>"; that line is no report line.
    bool markedUp() const { return !htmlLine_.empty(); }
    // That line as the file has it (its first character in the carriage-control place); the first
    // page of a marked-up report read online begins with it, as the cached file does.
    const std::string& htmlLine() const { return htmlLine_; }
    // The longest line in characters (a wide report is printed in landscape).
    std::size_t widest() const { return widest_; }
    // The report as the client caches it: the header record, then one delimited line per report
    // line ("line number|page|carriage control|text"); an archive-format file as it is.
    std::string archiveText(const std::string& headerRecord) const;

private:
    std::string bytes_; // Windows-1252
    std::vector<Line> lines_;
    std::vector<std::size_t> pageStarts_; // index into lines_ of each page's first line
    bool archiveFormat_ = false;
    std::size_t widest_ = 0;
    std::string htmlLine_;
};

class SimReports {
public:
    // The report files of the data folder (a missing folder gives none).
    static SimReports scan(const std::filesystem::path& dataFolder);

    void add(SimReportFile report);
    const SimReportFile* find(std::string_view orderNr) const;
    const std::vector<SimReportFile>& all() const { return reports_; }
    // The first report whose file name (without folders) is name.
    const SimReportFile* findByFileName(std::string_view name) const;

private:
    std::vector<SimReportFile> reports_;
};

} // namespace rr::sim
