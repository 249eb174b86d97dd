/*
 * Builds the request commands for the search and the favourites as fixed-width fields through
 * CommandBuilder. User texts are converted to Windows-1252 before they get their widths; the
 * company is not converted.
 */
#include "search/SearchRequests.h"

#include "common/Charset.h"
#include "common/Text.h"
#include "net/CommandText.h"

namespace rr::search {

std::string SearchRequests::search(char mode, int searchId, std::string_view userId, std::string_view company,
                                   const SearchCriteriaText& c, std::int64_t periodStart,
                                   std::int64_t periodEnd) {
    // The id is the mode letter and a two-digit number, for example 'B' and 7 give "B07", in a
    // 10-character field. The "S" chunk of the answer carries it back, and ReportSearch reads the
    // digits after the letter.
    const std::string id = std::string(1, mode) + zeroPad(static_cast<std::int64_t>(searchId), 2);
    return net::CommandBuilder("RIRORIDI")
        .sub("SEARCHREP")
        .bytes(id, 10)
        .bytes(toWindows1252(userId), 16)
        .bytes(company, 3)
        .bytes(toWindows1252(c.folder), 32)
        .bytes(toWindows1252(c.report), 64)
        .bytes(toWindows1252(c.description), 64)
        .bytes(toWindows1252(c.section), 10)
        .number(periodStart, 10)
        .number(periodEnd, 10)
        .bytes(toWindows1252(c.text), 132)
        .str();
}

std::string SearchRequests::favoritesList(std::string_view userId) {
    return net::CommandBuilder("RIRORIDI").sub("GETFAVLST").bytes(toWindows1252(userId), 16).str();
}

// The order number is trimmed and zero-padded to 10 digits, followed by a literal "O".
std::string SearchRequests::addFavorite(std::string_view userId, std::string_view orderNr) {
    return net::CommandBuilder("RIRORIDI")
        .sub("SETFAV")
        .bytes(toWindows1252(userId), 16)
        .raw(zeroPad(trimView(orderNr), 10))
        .raw("O")
        .str();
}

// The folder number is trimmed and zero-padded to 5 digits.
std::string SearchRequests::deleteFavorite(std::string_view userId, std::string_view folderNr) {
    return net::CommandBuilder("RIRORIDI")
        .sub("DELFAV")
        .bytes(toWindows1252(userId), 16)
        .raw(zeroPad(trimView(folderNr), 5))
        .str();
}

} // namespace rr::search
