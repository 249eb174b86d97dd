// The archive the simulated server publishes: report folders per company, with their folder group,
// short id, name and page orientation, and the reports in them with their publication time. Read
// from the data folder (folders.tsv, reports.tsv and the report files below folders/), or made up
// in any size for benchmarks (generate). Read-only while the server runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rr::sim {

struct SimFolder {
    std::string company;              // 3 characters
    std::int64_t nr = 0;              // 1-99999, the client sends it back with its report-list request
    std::string group;                // folder group (UTF-8)
    std::string id;                   // short name, at most 6 characters
    std::string name;                 // UTF-8
    std::string orientation = "P";    // "P" or "L"
    std::string dir;                  // its directory below folders/<company>/ (may not exist)
    std::size_t generatedReports = 0; // a generated folder: reports made up on request
    // How long its reports stay available, listed and until archived, as a number and a unit letter
    // ("90D", "3W", "12M", "1Y"); empty: the information chunk's default.
    std::string available, shown, archived;
};

struct SimReport {
    std::size_t folder = 0;     // index into SimArchive::folders()
    std::string name;           // UTF-8
    std::int64_t published = 0; // seconds since 1970 of the local date and time, as sent
    bool converted = false;     // a spreadsheet version exists
    std::string reportNr;       // 10 digits
    std::string orderNr;        // 10 digits
    int pages = 1;
    std::filesystem::path file; // the report text; empty for generated reports
    std::string section;        // UTF-8, may be empty (what a search finds by section)
    std::string description;    // UTF-8, may be empty
};

class SimArchive {
public:
    // One record of a folder answer: the folder, its date (date view, "dd.mm.yyyy") and its count.
    struct Entry {
        const SimFolder* folder = nullptr;
        std::string date;
        std::int64_t reports = 0;
    };

    // Reads folders.tsv and reports.tsv of the data folder (both optional). A directory below
    // folders/<company>/ that folders.tsv does not name becomes a folder of its own (group
    // "Reports"), and a file in it that reports.tsv does not name a report. Problems are described
    // in problems; the rest is used.
    void load(const std::filesystem::path& dataFolder, const std::vector<std::string>& companies,
              std::vector<std::string>& problems);
    // Adds count made-up folders of company, reportsPerFolder reports each (generated on request,
    // without text), in groups of 500.
    void generate(std::size_t count, std::size_t reportsPerFolder, const std::string& company);

    const std::vector<SimFolder>& folders() const { return folders_; }
    std::size_t reportCount() const { return reports_.size(); }
    const std::vector<SimReport>& reports() const { return reports_; }

    // The records of a folder answer for view "F", "D" or "N" over the companies allowed: the
    // folder view by group, id and company; the name view by id and company; the date view one
    // record per folder and publication day, newest day first.
    std::vector<Entry> folderList(char view, const std::function<bool(std::string_view)>& allowed) const;
    // The reports of a folder (company and number), newest first; in the date view only those of
    // the day (date "dd.mm.yyyy").
    std::vector<SimReport> reportList(std::string_view company, std::int64_t nr, char view,
                                      std::string_view date) const;
    // The report with this order number (10 digits), or nullptr.
    const SimReport* findReport(std::string_view orderNr) const;

    // "dd.mm.yyyy" of seconds since 1970 (no time zone: the value is local already).
    static std::string dayOf(std::int64_t seconds);
    // "yyyy-mm-dd hh:mm[:ss]" to seconds since 1970; false when it is no such date and time.
    static bool readTime(std::string_view text, std::int64_t& seconds);

private:
    std::vector<SimReport> reportsOf(std::size_t folder) const;
    void index();

    std::vector<SimFolder> folders_;
    std::vector<SimReport> reports_;
    std::vector<std::vector<std::size_t>> byFolder_; // report indexes of each folder
};

} // namespace rr::sim
