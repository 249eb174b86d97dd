// The request to open one row of a report grid (a report list or the search grid): what every grid
// fills the same way from the row. The grid adds its page, view code and folder label.
#pragma once

#include "browse/ReportTable.h"
#include "session/ReportOpener.h"

namespace rr::browse {

session::ReportRequest rowRequest(const ReportRow& r, session::OpenMode mode, int row);

} // namespace rr::browse
