// A report clicked in the folder page's list, as the tests open it: report 0000000042, listed with
// `pages` pages, in the list's first row. Tests add what their case needs (name, task, company...).
#pragma once

#include <cstdint>
#include <string>

#include "session/ReportOpener.h"

namespace rr::test {

inline session::ReportRequest folderReport(std::string orderNr = "0000012345", std::int64_t pages = 1) {
    session::ReportRequest r;
    r.page = "tsFolderView";
    r.viewCode = "FV";
    r.row = 1;
    r.reportNr = "0000000042";
    r.orderNr = std::move(orderNr);
    r.listedPageCount = pages;
    return r;
}

} // namespace rr::test
