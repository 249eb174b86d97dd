// A PDF file of chosen pages of the report in the viewer (the window "create PDF"). The rows of
// the pages are taken from the viewer's line store on the user-interface thread (take); the
// document is then written on any thread (write), so that the window stays responsive and its
// "cancel" can stop a long run between two pages.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/Color.h"
#include "viewer/LineStore.h"

namespace rr::localprint {

class ViewerPdf {
public:
    // How a row's text is written: the tags of a marked-up line removed. None: the text as it is.
    using RowText = std::function<std::string(std::size_t row)>;

    // The rows of the pages, in the order given; a page whose rows are not loaded is empty.
    void take(const viewer::LineStore& store, const std::vector<int>& pages, const RowText& rowText = {});
    // The rows of one page: from its first row (the next one when that is a page-break row) up to
    // the next page-break row or the end.
    static std::vector<std::string> pageRows(const viewer::LineStore& store, int page,
                                             const RowText& rowText = {});

    std::size_t pageCount() const { return pages_.size(); }
    int pageNumber(std::size_t i) const { return pages_[i].number; }

    // Writes the pages; progress(k, page) follows the k-th page written (from 1). When running turns
    // false the run stops before the next page and nothing is saved (false returned): the file stays
    // as it was given. Throws std::runtime_error when the document cannot be written.
    bool write(const std::filesystem::path& file, bool portrait, bool withBackground, Color stripe,
               const std::atomic<bool>& running, const std::function<void(int k, int page)>& progress) const;

private:
    struct Page {
        int number = 0;
        std::vector<std::string> rows;
    };
    std::vector<Page> pages_;
};

} // namespace rr::localprint
