// The hand-over of converted reports from report retrieval to the spreadsheet page. Retrieval
// decides when the converted form of a report is asked for, receives it as a file ("REPCONFILE")
// or finds it in the local report cache, and hands it over here; the spreadsheet page shows it,
// saves it and opens it in the spreadsheet program. The online answer ("GETREPCONV") does not pass
// through here: the spreadsheet feature answers it itself.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace rr::sheet {

// The report a converted form belongs to.
struct ConvertedReport {
    std::string orderNr;         // the order number zero-filled to 10 (lblCsvOrdernr)
    std::string taskName;        // the report's task name (lblCsvTask): names the task CSV, the definition
                                 // file and the workbooks in the temp folder
    bool openExternally = false; // open it in the spreadsheet program instead of showing the page
    std::string reportName{};    // the report's name in its list: the name a saved file is offered
};

class ConvertedReports {
public:
    virtual ~ConvertedReports() = default;

    // A report is being opened: the grid and the text view empty and the spreadsheet page hides.
    // A later online answer ("GETREPCONV") belongs to this report.
    virtual void reportOpened(const ConvertedReport& report) = 0;

    // viewReportConvertedFromArchive: the converted form received as a file and decompressed into
    // the cache (textFile, "reportConverted<order>-unzip.txt"), with the header record that came
    // with it. Writes the definition file, the cached CSV (cachedCsvOf(textFile)) and the task CSV,
    // then shows the page, or opens the spreadsheet program when report.openExternally is set.
    // False when the text file cannot be read or the files cannot be written; the caller may try
    // again later.
    virtual bool showFromFile(const std::filesystem::path& textFile, std::string_view headerRecord,
                              const ConvertedReport& report) = 0;

    // The cached CSV of a report (UTF-8, title line first): fills the text view, writes the task
    // CSV, then shows the page or opens the spreadsheet program. False when the file is missing or
    // has no line: the caller then asks the server for the converted form.
    virtual bool showCachedCsv(const std::filesystem::path& csvFile, const ConvertedReport& report) = 0;

    // The cached CSV that belongs to a cached converted text file: its name + ".csv".
    static std::filesystem::path cachedCsvOf(const std::filesystem::path& convertedTextFile);

    // The field delimiter of a text report file: "|" unless line 2 begins with a digit; then the
    // character after the leading digits of line 2 (its last character when it is only digits).
    static char autoDetectDelimiter(const std::filesystem::path& file);
};

} // namespace rr::sheet
