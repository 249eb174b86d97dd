// Feeds arbitrary bytes to the readers of the search and favourites answers: a search chunk into
// the search grid's table (sorted and shown cell by cell) and a favourites chunk. Any crash,
// sanitizer report or broken invariant below is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "browse/ReportTable.h"
#include "search/FavoritesAnswer.h"
#include "search/SearchAnswer.h"

#include "FuzzChecks.h"

using rr::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rr;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const auto head = search::SearchAnswer::readHead(input);
    browse::ReportTable table(browse::ReportTable::Layout::Search);
    const auto chunk = search::SearchAnswer::read(input, table);
    check(head.flag == chunk.flag && head.searchId == chunk.searchId);
    check(chunk.stored <= chunk.announced && table.totalRows() == chunk.stored);
    table.publish();
    table.sortByColumn(table.publishedColumn());
    check(table.rowCount() == table.totalRows());
    for (std::size_t r = 0; r < table.rowCount(); ++r)
        for (int c = 0; c < table.columnCount(); ++c)
            (void)table.cell(r, c);

    const auto favourites = search::FavoritesAnswer::read(input);
    check(favourites.rows.size() <= favourites.announced);
    for (const auto& row : favourites.rows)
        check(row.folderNr.size() == 5);
    return 0;
}
