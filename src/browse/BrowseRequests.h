// The requests of the folder trees and report lists, each built field by field. Texts travel in the
// server character set, padded by bytes, never cut; numbers zero-filled.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rr::browse {

class BrowseRequests {
public:
    // "RIRORIDI  GETFOLDERS" + user /16 + company in use /3 + view letter: 40.
    static std::string folders(std::string_view userId, std::string_view company, char view);
    // "RIRORIDI  GETREPLIST" + user /16 + company /3 + folder number /5 + view letter + folder
    // company /3 (48); the date view adds its date node /10 (58).
    static std::string reportList(std::string_view userId, std::string_view company, std::int64_t folderNr,
                                  char view, std::string_view folderCompany, std::string_view dateNode = {});
    // The reports of a favourite: "RIRORIDI  GETREPLIST" + user /16 + company /3 + folder number
    // (5 digits as listed, zero-filled) + "F" + company again: 48.
    static std::string favoriteReportList(std::string_view userId, std::string_view company,
                                          std::string_view folderNr);
};

} // namespace rr::browse
