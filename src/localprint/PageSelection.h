// The pages a local print or PDF run takes: a range "from page" .. "to page" or a list of page
// numbers separated by ",". The window opens with the whole report as the range, or with the
// pages marked in the viewer as the list.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rr::localprint {

// A from-page or to-page field that holds no number.
class NotANumber : public std::invalid_argument {
public:
    explicit NotANumber(const std::string& text)
        : std::invalid_argument("'" + text + "' is not a valid integer value") {}
};

class PageSelection {
public:
    // The window's opening state for a report of pageCount pages and the pages marked in the
    // viewer (any order): range 1..pageCount, or list mode with the marked pages in ascending order.
    static PageSelection prefill(int pageCount, std::vector<int> markedPages);

    // The pages of the run in printing order. Range mode corrects a from-page below 1 to 1 and a
    // to-page above the page count to the page count, in the fields too; a from-page above the
    // to-page gives no page. List mode takes every part that is made of digits only and names a
    // page of the report, once, in ascending order; other parts are passed over. Throws
    // NotANumber when a range field holds no number.
    std::vector<int> resolve();

    // The flags of list mode, indexed by page number (index 0 unused).
    static std::vector<std::uint8_t> parseList(std::string_view text, int pageCount);
    // The chosen pages beyond the pages loaded, as the user reads them ("101-250", "7"); empty when
    // every chosen page is loaded.
    static std::string missingPages(const std::vector<int>& chosen, int pagesLoaded);
    // Where the progress line ends after the k-th of n pages on a strip w pixels wide.
    static int progressX(int k, int w, int n);

    int pageCount = 0;
    bool listMode = false;
    std::string fromText;
    std::string toText;
    std::string listText;
};

} // namespace rr::localprint
