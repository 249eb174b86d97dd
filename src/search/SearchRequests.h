// The requests of the report search and the favourites, each built field by field. What the user
// typed travels in the server character set (Windows-1252), padded by bytes, never cut; numbers
// are zero-filled.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rr::search {

// What a search asks for, as the search page holds it (texts in the interface's UTF-8).
struct SearchCriteriaText {
    std::string folder;      // edtSrchFolder, up to 32
    std::string report;      // edtSrchReport, up to 64
    std::string description; // edtSrchDesc, up to 64
    std::string section;     // edtSrchSection, up to 10
    std::string text;        // edtSrchString, up to 132
};

class SearchRequests {
public:
    // "RIRORIDI  SEARCHREP " + mode and id /10 + user /16 + company /3 + folder /32 + report /64 +
    // description /64 + section /10 + period start /10 + period end /10 + search text /132: 371.
    // The mode is "N" (the user waits) or "B" (background); the id is zero-filled to 2.
    static std::string search(char mode, int searchId, std::string_view userId, std::string_view company,
                              const SearchCriteriaText& criteria, std::int64_t periodStart,
                              std::int64_t periodEnd);
    // "RIRORIDI  GETFAVLST " + user /16: 36.
    static std::string favoritesList(std::string_view userId);
    // "RIRORIDI  SETFAV    " + user /16 + order number zero-filled /10 + "O": 47.
    static std::string addFavorite(std::string_view userId, std::string_view orderNr);
    // "RIRORIDI  DELFAV    " + user /16 + folder number zero-filled /5: 41.
    static std::string deleteFavorite(std::string_view userId, std::string_view folderNr);
};

} // namespace rr::search
