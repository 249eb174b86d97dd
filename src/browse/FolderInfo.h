// The folder information record of a page: how long the listed folder's reports stay listed,
// available and archived, and how many there are of each. Filled by the information chunk of the
// report-list answer; shown by the folder information window.
#pragma once

#include <cstdint>
#include <string>

namespace rr::browse {

struct FolderInfo {
    std::int64_t availablePeriod = 0;
    std::int64_t archivedPeriod = 0;
    std::int64_t shownPeriod = 0;
    std::string availableUnit; // "D" day, "W" week, "M" month, "Y" year
    std::string archivedUnit;
    std::string shownUnit;
    std::int64_t availableCount = 0;
    std::int64_t archivedCount = 0;
    std::int64_t shownCount = 0;

    friend bool operator==(const FolderInfo&, const FolderInfo&) = default;
};

} // namespace rr::browse
