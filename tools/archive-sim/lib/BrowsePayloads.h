// The server's side of folder browsing, written from the payload tables: the readers of the folder
// and report-list requests and the builders of their chunked answers. Builders return command
// texts ("RIRORIDI  GETFOLDERS" + data); texts go out in Windows-1252. Positions are 1-based
// command-text positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "SimArchive.h"

namespace rr::sim {

// "RIRORIDI  GETFOLDERS": 21-36 user, 37-39 company ("*  " for all), 40 view letter.
struct FolderRequest {
    std::string user;
    std::string company; // trimmed: "*" for all companies
    char view = 0;
};

// "RIRORIDI  GETREPLIST": 21-36 user, 37-39 company, 40-44 folder number, 45 view letter, 46-48
// folder company, 49-58 date node (date view).
struct ReportListRequest {
    std::string user;
    std::string company;
    std::int64_t folderNr = -1; // -1: not a number
    char view = 0;
    std::string folderCompany;
    std::string date;
};

// The figures of the information chunk.
struct FolderInformation {
    int availablePeriod = 12;
    char availableUnit = 'M';
    int shownPeriod = 3;
    char shownUnit = 'M';
    int archivedPeriod = 1;
    char archivedUnit = 'Y';
    std::int64_t availableCount = 0;
    std::int64_t shownCount = 0;
    std::int64_t archivedCount = 0;
};

class BrowsePayloads {
public:
    // A chunk holds at most 999 records (its count has 3 digits) and stays below this many bytes
    // (a frame's body holds at most 63995), so a long answer comes in many frames as from the real
    // server: 20000 folders in 21 chunks.
    static constexpr std::size_t kChunkBytes = 60000;
    static constexpr std::size_t kMaxRecords = 999;

    // The length of a request's layout: GETFOLDERS 40; GETREPLIST 48, 58 for the date view.
    static std::size_t requestLength(std::string_view sub, std::string_view commandText);
    static FolderRequest readFolderRequest(std::string_view commandText);
    static ReportListRequest readReportListRequest(std::string_view commandText);

    // The folder answer: "S" + view + count (3) + 5 blanks + records; "N" + count + records; the
    // last chunk "E" + count + records (an answer that fits into one chunk ends with an empty "E").
    // A record: number (5); date (10, date view); group length (2), group; id (6); name length (2),
    // name; report count (5); company (3); orientation (1).
    static std::vector<std::string> folderAnswer(char view, const std::vector<SimArchive::Entry>& entries,
                                                 std::size_t chunkBytes = kChunkBytes);
    // The report-list answer: "S" + count (3) + 5 blanks + records, then "N" + count + records,
    // then the information chunk "I" (43 characters). A record: report number (10), order number
    // (10), name length (2), name, publication (10 digits), converted (1), page count (6).
    static std::vector<std::string> reportListAnswer(const std::vector<SimReport>& reports,
                                                     const FolderInformation& info,
                                                     std::size_t chunkBytes = kChunkBytes);
};

} // namespace rr::sim
