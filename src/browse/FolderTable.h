// The folder table: the records of the last folder answer, whichever view asked, shared by the
// three trees. It holds at most kCapacity records; an answer with more loses the rest (the caller
// counts and reports them), nothing is kept beside the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rr::browse {

struct FolderRecord {
    std::int64_t folderNr = 0;    // sent back zero-filled to 5 digits with a report-list request
    std::int64_t reportCount = 0; // reports in the folder; 1 in the date view
    std::string groupName;        // folder group, converted, not trimmed
    std::string folderId;         // short name, up to 6 characters, trimmed
    std::string folderName;       // trimmed, converted
    std::string folderCompany;    // 3 characters: the trimmed number zero-filled on the left
    std::string orientation;      // "P" or "L" (1 character as received)
    std::string publishDate;      // date view: 10 characters as received; empty in the other views
};

class FolderTable {
public:
    static constexpr std::size_t kCapacity = 100000;

    // Empties the table (folderCount 0).
    void clear() { records_.clear(); }
    // Appends at folderCount; false (and nothing stored) when the table is full.
    bool append(FolderRecord&& record);

    std::size_t folderCount() const { return records_.size(); }
    bool full() const { return records_.size() >= kCapacity; }
    const FolderRecord& operator[](std::size_t i) const { return records_[i]; }
    const FolderRecord* at(std::size_t i) const { return i < records_.size() ? &records_[i] : nullptr; }

private:
    std::vector<FolderRecord> records_;
};

} // namespace rr::browse
