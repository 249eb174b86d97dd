// The simulator's answers to report retrieval and the page viewer: "GETREPORT " with the pages
// asked for (or, for a report of more than fileAbovePages pages, the whole report as a gzip file
// in "REPORTFILE" chunks), "REPORTTS  " with the time stamps of the report's files, "GETPAGE   "
// with one page, and "GETREPCONV" with the converted version as a "REPCONFILE" transfer. Runs on
// the connection's thread; any number of connections at once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "SimConnection.h"
#include "SimReports.h"

namespace rr::sim {

struct ReportSettings {
    // Reports of more pages than this go as a file, smaller ones page by page.
    std::int64_t fileAbovePages = 1000;
    // Bytes of compressed file per "N" chunk; 0: as many as one frame holds (63971).
    std::size_t fileBlockBytes = 0;
    // Whether a report (order number) is one of the user's favourites (none: never).
    std::function<bool(std::string_view user, std::string_view orderNr)> isFavourite;
};

class ReportProtocol {
public:
    using Log = std::function<void(SimConnection&, const std::string&)>;

    ReportProtocol(SimReports reports, ReportSettings settings, Log log);
    ~ReportProtocol();

    // The sub-words of "RIRORIDI  " answered here.
    static bool handles(std::string_view sub);
    void handle(SimConnection& c, const SimFrame& f);

    const SimReports& reports() const { return reports_; }
    // A converted request for a report whose converted version lies beside its file goes out as a
    // file transfer ("REPCONFILE"); for any other report the online answer serves it.
    bool convertedAsFile(const SimFrame& f) const;
    // The gzip file a report goes out as (made once per file and kept); empty when the report is
    // unknown or cannot be read.
    std::string reportFile(std::string_view orderNr);

    // Gzip of bytes (level 6).
    static std::string gzip(std::string_view bytes);

private:
    struct Prepared;
    std::shared_ptr<Prepared> prepare(const SimReportFile& report, std::string& why);
    // The same; why not is written to the connection's log.
    std::shared_ptr<Prepared> prepareOrLog(SimConnection& c, const SimReportFile& report);

    void pages(SimConnection& c, const SimFrame& f);
    void timestamps(SimConnection& c, const SimFrame& f);
    void page(SimConnection& c, const SimFrame& f);
    void converted(SimConnection& c, const SimFrame& f);
    void sendFile(SimConnection& c, std::string_view sub, const SimReportFile& report,
                  const std::string& header, const std::string& gz);
    const SimReportFile* allowed(SimConnection& c, std::string_view orderNr, std::string_view company);

    SimReports reports_;
    ReportSettings settings_;
    Log log_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<Prepared>> prepared_;
};

} // namespace rr::sim
