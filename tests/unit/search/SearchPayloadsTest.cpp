// The search and favourite requests byte for byte, and the search and favourite answers read from
// chunks as the server sends them.
#include <gtest/gtest.h>

#include <string>

#include "browse/ReportTable.h"
#include "search/FavoritesAnswer.h"
#include "search/SearchAnswer.h"
#include "search/SearchRequests.h"

using namespace rr;
using namespace rr::search;

namespace {

// Returns n spaces; the expected requests below are built from it so each field's padding width
// can be read off directly.
std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}

// A search result record as the server writes it.
std::string record(const std::string& orderNr, const std::string& folder, const std::string& folderId,
                   const std::string& name, const std::string& desc, const std::string& section,
                   const std::string& published, char converted, const std::string& pages, char orientation) {
    // Prefixes a text with its byte length as two digits, zero-filled below ten: "Ledger" becomes
    // "06Ledger", "" becomes "00" and "L\xF8nn" becomes "04L\xF8nn" because the ø is one byte.
    const auto counted = [](const std::string& t) {
        return std::string(t.size() < 10 ? "0" : "") + std::to_string(t.size()) + t;
    };
    // Record layout: order number (10), counted folder, folder id padded to six, then counted
    // name, description and section, ten published digits, one converted flag, six page digits and
    // one orientation character; folderId must be at most six characters for blanks(6 - size) to
    // pad it.
    return orderNr + counted(folder) + folderId + blanks(6 - folderId.size()) + counted(name) +
           counted(desc) + counted(section) + published + converted + pages + orientation;
}

} // namespace

TEST(SearchRequestsTest, SearchRequestIsByteExact) {
    SearchCriteriaText c;
    // Because the ø is sent as a single byte, the folder field stays 4 bytes plus 28 blanks, 32 in
    // all, and every later field keeps its offset.
    c.folder = "L\u00f8nn"; // ø travels as one Windows-1252 byte
    c.report = "Open invoices";
    c.section = "S1";
    c.text = "faktura";
    // 01.05.2024 00:00:00 to 03.05.2024 23:59:59
    const std::string got = SearchRequests::search('N', 7, "OLA", "001", c, 1714521600, 1714780799);
    // Widths add up to 371: command 20, mode and id 10, user 16, company 3, folder 32, report 64,
    // an empty 64-byte field, section 10, from and to times 10 each, text 132.
    const std::string want = "RIRORIDI  SEARCHREP " + std::string("N07") + blanks(7) + "OLA" + blanks(13) +
                             "001" + "L\xF8nn" + blanks(28) + "Open invoices" + blanks(51) + blanks(64) +
                             "S1" + blanks(8) + "1714521600" + "1714780799" + "faktura" + blanks(125);
    EXPECT_EQ(got, want);
    // 371 is the fixed size whatever the criteria hold, as the next test repeats with empty
    // criteria.
    EXPECT_EQ(got.size(), 371u);
}

// The mode letter is followed by the id, zero-filled to at least two digits and left-justified in
// ten bytes; 123 takes three digits and is not truncated.
TEST(SearchRequestsTest, ModeAndIdFillPositions21To30) {
    const struct {
        char mode;
        int id;
        std::string field;
    } cases[] = {
        {'N', 7, "N07       "},
        {'B', 7, "B07       "},
        {'N', 1, "N01       "},
        {'B', 123, "B123      "}, // never cut
    };
    for (const auto& c : cases) {
        // Empty criteria still give the full 371-byte request, so the times land at the same
        // offset, 219, as in the test above.
        const std::string r = SearchRequests::search(c.mode, c.id, "OLA", "001", {}, 0, 86399);
        EXPECT_EQ(r.substr(20, 10), c.field) << c.mode << c.id;
        EXPECT_EQ(r.size(), 371u);
        // Both times are zero-filled to ten digits: 0 becomes "0000000000" and 86399 becomes
        // "0000086399".
        EXPECT_EQ(r.substr(219, 20), "0000000000"
                                     "0000086399");
    }
}

// Each favourite request starts with the 20-byte command and the user padded to 16, giving 36
// bytes; the add and delete requests then append a folder number.
TEST(SearchRequestsTest, FavouriteRequestsAreByteExact) {
    const struct {
        std::string got, want;
        std::size_t length;
    } cases[] = {
        {SearchRequests::favoritesList("OLA"), "RIRORIDI  GETFAVLST OLA" + blanks(13), 36},
        {SearchRequests::addFavorite("OLA", "1000042"),
         "RIRORIDI  SETFAV    OLA" + blanks(13) + "0001000042O", 47},
        {SearchRequests::deleteFavorite("OLA", "42"), "RIRORIDI  DELFAV    OLA" + blanks(13) + "00042", 41},
        {SearchRequests::deleteFavorite("\u00c5SE", "00101"),
         "RIRORIDI  DELFAV    \xC5SE" + blanks(13) + "00101", 41},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.want);
        EXPECT_EQ(c.got.size(), c.length);
    }
}

TEST(SearchAnswerTest, ReadsRecordsIdAndMessage) {
    browse::ReportTable table(browse::ReportTable::Layout::Search);
    // A start chunk: "S" plus a three-digit record count, the ten-byte search id, five bytes the
    // reader passes over, the records, then a message of "MSG", a three-digit count, a ten-byte
    // key and a ten-digit value.
    const std::string start =
        "S002" + std::string("B03       ") + "xxxxx" +
        record("0001000001", "L\xF8nn", "PAY", "Payroll May", "", "S1", "1714552200", 'Y', "001234", 'L') +
        record("0001000002", "Finance", "FIN", "Ledger", "desc", "", "0000000000", 'N', "000000", 'P') +
        "MSG001REDUCE    0000000500";
    const SearchAnswer::Chunk c = SearchAnswer::read(start, table);
    EXPECT_TRUE(c.error.empty()) << c.error;
    EXPECT_TRUE(c.start);
    EXPECT_EQ(c.searchId, "B03       ");
    EXPECT_EQ(c.stored, 2u);
    EXPECT_TRUE(c.reduced());
    // The value "0000000500" is read as the number 500.
    EXPECT_EQ(c.message.value, 500);
    // The rows are published before rowCount and cell are checked.
    table.publish();
    ASSERT_EQ(table.rowCount(), 2u);
    const struct {
        int column;
        std::string row0, row1;
    } cells[] = {
        {3, "L\u00f8nn", "Finance"},
        {4, "PAY Payroll May", "FIN Ledger"},
        {5, "", "desc"},
        {6, "S1", ""},
        {7, "01.05.2024 08:30:00", "01.01.1970 00:00:00"},
        {8, "", ""},
        {9, "0", "0"},
        {10, "0001000001", "0001000002"},
        {11, "Y", "N"},
        {12, "1.234", "0"},
        {13, "L", "P"},
    };
    for (const auto& cell : cells) {
        EXPECT_EQ(table.cell(0, cell.column), cell.row0) << cell.column;
        EXPECT_EQ(table.cell(1, cell.column), cell.row1) << cell.column;
    }
}

// Only a message with key REDUCE, a count above zero, and a start or end chunk ("S" or "E") makes
// reduced() true; a middle chunk ("N") is not checked for messages.
TEST(SearchAnswerTest, MessagesThatDoNotLimit) {
    const struct {
        std::string chunk;
        bool reduced;
    } cases[] = {
        {"E000MSG001REDUCE    0000000500", true},
        {"E000MSG000REDUCE    0000000500", false}, // a count of 0
        {"E000MSG001OTHER     0000000500", false},
        {"N000MSG001REDUCE    0000000500", false}, // only the first and the last chunk carry one
        {"E000", false},
        {"S000N01       xxxxx", false},
    };
    for (const auto& c : cases) {
        browse::ReportTable table(browse::ReportTable::Layout::Search);
        EXPECT_EQ(SearchAnswer::read(c.chunk, table).reduced(), c.reduced) << c.chunk;
    }
}

// Each broken chunk sets error, yet the records read before the break are kept; totalRows matches
// stored, so no half-read record reaches the table.
TEST(SearchAnswerTest, BrokenChunksKeepWhatWasRead) {
    const std::string good =
        record("0001000001", "Finance", "FIN", "Ledger", "", "", "1714552200", 'N', "000001", 'P');
    const struct {
        std::string chunk;
        std::size_t stored;
    } cases[] = {
        {"", 0},
        {"S", 0},
        {"Sxx1", 0},
        {"E002" + good, 1},                            // a record short
        {"E002" + good + good.substr(0, 30), 1},       // cut inside a record
        {"E001" + good.substr(0, 10) + "9Finance", 0}, // a length that is no number
        {"E001" + good + "MSG001RED", 1},              // a message cut short
    };
    for (const auto& c : cases) {
        browse::ReportTable table(browse::ReportTable::Layout::Search);
        const SearchAnswer::Chunk chunk = SearchAnswer::read(c.chunk, table);
        EXPECT_FALSE(chunk.error.empty()) << c.chunk;
        EXPECT_EQ(chunk.stored, c.stored) << c.chunk;
        EXPECT_EQ(table.totalRows(), c.stored);
    }
}

TEST(FavoritesAnswerTest, ReadsRecordsAndStopsAtABrokenOne) {
    // A favourites start chunk has no search id: "S002" is followed by five skipped bytes, then
    // records of a five-digit folder number, a six-byte folder id, a counted name with a two-digit
    // length, and one orientation character.
    const std::string start =
        "S002xxxxx" + std::string("00042FIN   15Finance reportsP") + "00101PAY   04L\xF8nnL";
    const FavoritesAnswer::Chunk c = FavoritesAnswer::read(start);
    EXPECT_TRUE(c.error.empty()) << c.error;
    ASSERT_EQ(c.rows.size(), 2u);
    EXPECT_EQ(c.rows[0].folderNr, "00042");
    // label() trims the folder id and joins it to the name with a space, as in the search table's
    // column 4.
    EXPECT_EQ(c.rows[0].label(), "FIN Finance reports");
    EXPECT_EQ(c.rows[0].orientation, "P");
    EXPECT_EQ(c.rows[1].label(), "PAY L\u00f8nn");
    EXPECT_FALSE(c.rows[1].marked);

    const FavoritesAnswer::Chunk later =
        FavoritesAnswer::read("N002" + std::string("00042FIN   03FinP") + "4x2");
    EXPECT_FALSE(later.start);
    EXPECT_EQ(later.rows.size(), 1u);
    EXPECT_FALSE(later.error.empty());
    // A folder number that is no number would go back to the server in requests.
    EXPECT_FALSE(FavoritesAnswer::read("N001-0042FIN   03FinP").error.empty());
    EXPECT_FALSE(FavoritesAnswer::read("").error.empty());
}
