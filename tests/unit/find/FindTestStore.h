// A small loaded report for the find and mark-up tests: lines in the server character set, "\f"
// standing for a page-break row before the next line's page.
#pragma once

#include <initializer_list>
#include <string_view>

#include "viewer/LineStore.h"

namespace rr::find::test {

inline viewer::LineStore makeStore(std::initializer_list<std::string_view> lines) {
    viewer::LineStore store;
    int page = 1;
    store.setPageStart(page, 0);
    for (std::string_view line : lines) {
        if (line == "\f") {
            store.appendPageBreak();
            store.setPageStart(++page, store.rowCount()); // the first text row of the page
            continue;
        }
        store.appendText(line);
    }
    return store;
}

} // namespace rr::find::test
