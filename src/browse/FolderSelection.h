// The folder whose reports a page lists: what a selected leaf (or a favourite) hands to the report
// lists. It makes the report-list request and, with the clicked row, the viewer's request.
#pragma once

#include <cstdint>
#include <string>

#include "browse/ListPage.h"

namespace rr::browse {

struct FolderSelection {
    ListPage page = ListPage::Folder;
    std::string leafText;      // the report-name label: company, folder id and folder name
    std::string orientation;   // the orientation label: the folder's orientation
    std::int64_t folderNr = 0; // sent zero-filled to 5 digits
    std::string folderCompany; // 3 characters
    std::string dateNode;      // date view: the text of the leaf's date node
};

} // namespace rr::browse
