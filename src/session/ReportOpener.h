// The seam between the report lists and the viewer: a click in a report list hands the clicked row,
// with everything the viewer needs to fetch the report, to a ReportOpener. The report lists never
// fetch a report themselves; the viewer never reads a list's widgets.
#pragma once

#include <cstdint>
#include <string>

namespace rr::session {

// What the clicked cell asks for.
enum class OpenMode {
    Pdf,         // column 0: the report is fetched to make a PDF file of it
    Spreadsheet, // column 1 of a converted report: its converted version opens in the external
                 // spreadsheet program (the list has shown the wait overlay, 10 s)
    Viewer,      // columns 2 and 3: the report is fetched for the text viewer, and its converted
                 // version too when there is one
};

// One clicked row of a report list, as the list shows it. Texts are the interface's UTF-8.
struct ReportRequest {
    OpenMode mode = OpenMode::Viewer;
    // An icon column was clicked (PDF or spreadsheet): the report's annotations are not asked for.
    // Only the viewer mode asks for them.
    bool iconClicked = false;

    // The list the row belongs to: its page ("tsFolderView", "tsDateView", "tsNameView",
    // "tsFavorites"; "tsSearch" for search results) and the page as a 2-letter view code
    // ("FV", "DV", "NV", "FA", "SR"), which the time-stamp request and its answer carry.
    std::string page;
    std::string viewCode;
    // The row as the list shows it (1 = first data row), after sorting and filtering. The viewer
    // keeps the whole request: the row is only echoed in the time-stamp request.
    int row = 0;

    std::string reportNr;           // column 7: report number, 10 characters as received
    std::string orderNr;            // column 8: order number, 10 characters as received; it names the stored
                                    // report on the server and in the local report cache
    std::string reportName;         // column 3
    std::string published;          // column 6, "dd.mm.yyyy hh:nn:ss"
    std::int64_t publishedUnix = 0; // the same as seconds since 1970-01-01 (local, as received)
    bool converted = false;         // column 9 is "Y": a spreadsheet version exists
    std::string pageCount;          // column 10 as shown ("1.234")
    std::int64_t listedPageCount = 0; // column 10 without its "." and ","

    // The page's selection when the row was clicked.
    std::string folderLabel; // the report-name label: the folder's leaf text ("001 FOLDID Name")
    std::string taskName;    // getTaskName of the label: the folder id ("---" when there is none)
    std::string orientation; // the page's orientation label: the folder's "P" or "L", empty when the
                             // folder gave none (the viewer then takes "L")
    std::string folderNr;    // the folder's number, 5 digits
    std::string publishDate; // date view: the folder's date node (10 characters); empty elsewhere
    std::string company;     // the company in use (3 characters, "*  " for all companies)
};

class ReportOpener {
public:
    virtual ~ReportOpener() = default;
    // Called on the user-interface thread for every click that fetches a report.
    virtual void openReport(const ReportRequest& request) = 0;
};

} // namespace rr::session
