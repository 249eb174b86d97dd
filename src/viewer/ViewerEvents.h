// What happens to the report in the viewer, told to the features that follow it: find, the
// spreadsheet page, printing, favourites and whatever comes next. Any number of them subscribe;
// every subscriber hears every event, in the order of subscription, on the user-interface thread.
// The viewer's own state (Viewer's const interface) is already current when an event is told.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace rr::viewer {

// The report an event is about, as its list row named it.
struct ReportRef {
    std::string orderNr10;       // the order number zero-filled to 10
    std::string taskName;        // names the files made from the report in the temp folder
    std::string reportName;      // the report's name in its list
    bool openExternally = false; // the spreadsheet icon: opened in the spreadsheet program
};

// A report is being opened: what belonged to the report before (a search in it, its converted form)
// is over, and a converted form that arrives from now on belongs to this one.
struct ReportOpening {
    ReportRef report;
};

// The viewer emptied (logoff, company change, passive mode, an icon that opens no viewer): the
// pages that show more of a report hide.
struct ViewerCleared {};

// A page answer's header was read: whether the report is one of the user's favourites.
struct FavouriteKnown {
    bool favourite = false;
};

// The page view shows a page (from the loaded report or sent by the server).
struct PageShown {
    int page = 0;
};

// The converted version arrived as a file and is decompressed into the cache: the text file and
// the header record that came with it.
struct ConvertedFileArrived {
    ReportRef report;
    std::filesystem::path textFile;
    std::string header;
};

// The converted version is in the cache as CSV (UTF-8, its title line first).
struct CachedCsvReady {
    ReportRef report;
    std::filesystem::path cachedCsv;
};

// A report text file in the cache's form is wanted as a PDF file (a list row's PDF icon): every
// page, orientation 'P' portrait, anything else landscape.
struct PdfRequested {
    std::filesystem::path textFile;
    char orientation = ' ';
};

using ViewerEvent = std::variant<ReportOpening, ViewerCleared, FavouriteKnown, PageShown,
                                 ConvertedFileArrived, CachedCsvReady, PdfRequested>;

class ViewerEvents {
public:
    virtual ~ViewerEvents() = default;
    virtual void subscribe(std::function<void(const ViewerEvent&)> listener) = 0;
};

// Reads the tags of marked-up report lines (the find feature's tag parser): a page the server sends
// for a marked-up report is shown, printed and written without them.
class MarkupReader {
public:
    virtual ~MarkupReader() = default;
    virtual std::string withoutTags(std::string_view line) const = 0;
};

} // namespace rr::viewer
