/*
 * Copies the rows of the chosen pages out of the viewer's line store, then replays them into a
 * ReportPdf. Each report page becomes one PDF page, and the stop flag is checked between pages.
 */
#include "localprint/ViewerPdf.h"

#include "localprint/ReportPdf.h"

namespace rr::localprint {

std::vector<std::string> ViewerPdf::pageRows(const viewer::LineStore& store, int page,
                                             const RowText& rowText) {
    std::vector<std::string> rows;
    const auto start = store.pageStart(page);
    if (!start) return rows;
    std::size_t row = *start;
    // A page may begin on its page-break row, which is not part of the page's text.
    if (store.isPageBreak(row)) ++row;
    for (; row < store.rowCount() && !store.isPageBreak(row); ++row)
        rows.push_back(rowText ? rowText(row) : std::string(store.text(row)));
    return rows;
}

void ViewerPdf::take(const viewer::LineStore& store, const std::vector<int>& pages, const RowText& rowText) {
    pages_.clear();
    pages_.reserve(pages.size());
    for (const int p : pages)
        pages_.push_back(Page{p, pageRows(store, p, rowText)});
}

bool ViewerPdf::write(const std::filesystem::path& file, bool portrait, bool withBackground, Color stripe,
                      const std::atomic<bool>& running,
                      const std::function<void(int k, int page)>& progress) const {
    ReportPdf pdf;
    pdf.setStripeColor(stripe);
    int k = 0;
    for (const Page& page : pages_) {
        if (!running.load(std::memory_order_acquire)) return false;
        pdf.addPage(portrait);
        // Bands restart at White on each page and alternate White, Stripe. Without background
        // every row gets None.
        bool toggle = false;
        for (const std::string& row : page.rows) {
            ReportPdf::Band band = ReportPdf::Band::None;
            if (withBackground) band = toggle ? ReportPdf::Band::Stripe : ReportPdf::Band::White;
            pdf.row(row, band);
            toggle = !toggle;
        }
        // The page's rows are only queued here; ReportPdf draws them when the next page starts or
        // at save.
        if (progress) progress(++k, page.number);
    }
    // A stop after the last page still keeps the file from being saved.
    if (!running.load(std::memory_order_acquire)) return false;
    pdf.save(file);
    return true;
}

} // namespace rr::localprint
