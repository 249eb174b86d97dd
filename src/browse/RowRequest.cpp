/*
 * Builds the part of a ReportRequest that comes from a ReportRow, the same for every grid. It also
 * marks whether an icon column was clicked and turns the shown page count into a number.
 */
#include "browse/RowRequest.h"

#include <algorithm>

#include "common/Text.h"

namespace rr::browse {

session::ReportRequest rowRequest(const ReportRow& r, session::OpenMode mode, int row) {
    session::ReportRequest req;
    req.mode = mode;
    // Only the viewer mode counts as not an icon click; PDF and spreadsheet come from their icon
    // columns.
    req.iconClicked = mode != session::OpenMode::Viewer;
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
    // "1.234" and "1,234" both become 1234. Text that is still not a number gives 0.
    req.listedPageCount = toIntOr(digits, 0);
    return req;
}

} // namespace rr::browse
