/*
 * Builds the folder and report-list requests with the command builder. Only the user id is
 * converted to Windows-1252. Company and date fields are padded as given. The view letter is
 * appended as one raw byte.
 */
#include "browse/BrowseRequests.h"

#include "common/Charset.h"
#include "common/Text.h"
#include "net/CommandText.h"

namespace rr::browse {

std::string BrowseRequests::folders(std::string_view userId, std::string_view company, char view) {
    return net::CommandBuilder("RIRORIDI")
        .sub("GETFOLDERS")
        .bytes(toWindows1252(userId), 16)
        .bytes(company, 3)
        .raw(std::string_view(&view, 1))
        .str();
}

std::string BrowseRequests::reportList(std::string_view userId, std::string_view company,
                                       std::int64_t folderNr, char view, std::string_view folderCompany,
                                       std::string_view dateNode) {
    net::CommandBuilder b("RIRORIDI");
    // Field order is fixed by the server: user, company, and then a folder number of five digits.
    b.sub("GETREPLIST").bytes(toWindows1252(userId), 16).bytes(company, 3).number(folderNr, 5);
    // The folder's own company follows the view letter and may differ from the company in use.
    b.raw(std::string_view(&view, 1)).bytes(folderCompany, 3);
    // The date goes back as the server sent it.
    if (view == 'D') b.bytes(dateNode, 10);
    return std::move(b).str();
}

std::string BrowseRequests::favoriteReportList(std::string_view userId, std::string_view company,
                                               std::string_view folderNr) {
    // Here the folder number arrives as listed text, so it is trimmed and zero-filled rather than
    // formatted from an integer. The favourite view letter "F" is written directly.
    return net::CommandBuilder("RIRORIDI")
        .sub("GETREPLIST")
        .bytes(toWindows1252(userId), 16)
        .bytes(company, 3)
        .raw(zeroPad(trimView(folderNr), 5))
        .raw("F")
        .bytes(company, 3)
        .str();
}

} // namespace rr::browse
