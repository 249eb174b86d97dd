// Chunks of the folder and report-list answers as the server sends them (the data after the
// sub-command), built from their layouts for the browsing tests and benchmarks. Texts are given in
// the server's character set (Windows-1252).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rr::test {

inline std::string digits(std::int64_t v, std::size_t width) {
    std::string s = std::to_string(v);
    if (s.size() < width) s.insert(0, width - s.size(), '0');
    return s;
}
inline std::string blanksTo(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

struct FolderRec {
    FolderRec() = default;
    FolderRec(std::int64_t nr_, std::string group_, std::string id_, std::string name_,
              std::int64_t reports_ = 1, std::string company_ = "001", std::string orientation_ = "P",
              std::string date_ = {})
        : nr(nr_), group(std::move(group_)), id(std::move(id_)), name(std::move(name_)), reports(reports_),
          company(std::move(company_)), orientation(std::move(orientation_)), date(std::move(date_)) {}

    std::int64_t nr = 1;
    std::string group;
    std::string id;
    std::string name;
    std::int64_t reports = 1;
    std::string company = "001";
    std::string orientation = "P";
    std::string date; // date view only, 10 characters
};

// Number (5); date (10, date view); group length (2), group; id (6); name length (2), name;
// report count (5); company (3); orientation (1).
inline std::string folderRecord(const FolderRec& r, bool dateView) {
    std::string s = digits(r.nr, 5);
    if (dateView) s += blanksTo(r.date, 10);
    s += digits(static_cast<std::int64_t>(r.group.size()), 2) + r.group;
    s += blanksTo(r.id, 6);
    s += digits(static_cast<std::int64_t>(r.name.size()), 2) + r.name;
    s += digits(r.reports, 5) + blanksTo(r.company, 3) + r.orientation;
    return s;
}

// "S", view letter, count (3), 5 characters not read, records.
inline std::string folderStart(char view, const std::vector<FolderRec>& recs) {
    std::string s = std::string("S") + view + digits(static_cast<std::int64_t>(recs.size()), 3) + "xxxxx";
    for (const auto& r : recs)
        s += folderRecord(r, view == 'D');
    return s;
}

// A later chunk: flag ("E" for the last), count (3), records.
inline std::string folderChunk(char flag, char view, const std::vector<FolderRec>& recs) {
    std::string s = std::string(1, flag) + digits(static_cast<std::int64_t>(recs.size()), 3);
    for (const auto& r : recs)
        s += folderRecord(r, view == 'D');
    return s;
}

struct ReportRec {
    std::string reportNr = "0000000001";
    std::string orderNr = "0000000101";
    std::string name = "Report";
    std::int64_t published = 0; // seconds since 1970
    std::string converted = "N";
    std::int64_t pages = 1;
};

// Report number (10), order number (10), name length (2), name, publication (10), converted (1),
// page count (6).
inline std::string reportRecord(const ReportRec& r) {
    return blanksTo(r.reportNr, 10) + blanksTo(r.orderNr, 10) +
           digits(static_cast<std::int64_t>(r.name.size()), 2) + r.name + digits(r.published, 10) +
           r.converted + digits(r.pages, 6);
}

// "S" (first) or another letter, count (3), on "S" 5 characters not read, records.
inline std::string reportChunk(char flag, const std::vector<ReportRec>& recs) {
    std::string s = std::string(1, flag) + digits(static_cast<std::int64_t>(recs.size()), 3);
    if (flag == 'S') s += "     ";
    for (const auto& r : recs)
        s += reportRecord(r);
    return s;
}

// "I", available period (3) and unit, shown period (3) and unit, archived period (3) and unit,
// available, shown and archived counts (10 each): 43.
inline std::string infoChunk(int available, char availableUnit, int shown, char shownUnit, int archived,
                             char archivedUnit, std::int64_t availableCount, std::int64_t shownCount,
                             std::int64_t archivedCount) {
    return "I" + digits(available, 3) + availableUnit + digits(shown, 3) + shownUnit + digits(archived, 3) +
           archivedUnit + digits(availableCount, 10) + digits(shownCount, 10) + digits(archivedCount, 10);
}

} // namespace rr::test
