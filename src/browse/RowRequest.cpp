#include "browse/RowRequest.h"

#include <algorithm>

#include "common/Text.h"

namespace rr::browse {

ReportRequest rowRequest(const ReportRow& r, OpenMode mode, int row) {
    ReportRequest req;
    req.mode = mode;
    req.iconClicked = mode != OpenMode::Viewer;
    req.row = row;
    req.reportNr = r.reportNr;
    req.orderNr = r.orderNr;
    req.reportName = r.name;
    req.published = r.published;
    req.publishedUnix = r.publishedUnix;
    req.converted = r.converted == "Y";
    req.pageCount = r.pageCount;
    // The page count as the grid shows it, with its group separators.
    std::string digits = r.pageCount;
    std::erase(digits, '.');
    std::erase(digits, ',');
    req.listedPageCount = toIntOr(digits, 0);
    return req;
}

} // namespace rr::browse
