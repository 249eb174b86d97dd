// A PDF document of report pages, written with libharu: every report page is one A4 page with
// fixed-pitch rows in the standard Courier font, 10 points, black:
//  - the page is 595 x 842 points for a portrait report ("P"), 842 x 595 otherwise;
//  - the first row's baseline is 20 below the top edge, every further row 12 lower, the text at x = 10;
//  - a row may carry a band behind it: from x = 8 and 3 below the baseline, 829 wide and 12 high
//    (on a portrait page it runs past the right edge and is cut there).
// Rows that do not fit above the bottom edge stay on their page: a report page is never split.
//
// Text is given in the server's character set (Windows-1252), which is the font's WinAnsi
// encoding; bytes the encoding cannot show are mapped (pdfText) so that no character is lost
// without a trace.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/Color.h"
#include "common/HeapTrimPause.h"

namespace rr::localprint {

class ReportPdf {
public:
    static constexpr double kShortSide = 595;
    static constexpr double kLongSide = 842;
    static constexpr double kFontSize = 10;
    static constexpr double kFirstBaselineGap = 20;
    static constexpr double kRowPitch = 12;
    static constexpr double kTextX = 10;
    static constexpr double kBandX = 8;
    static constexpr double kBandWidth = 829;
    static constexpr double kBandHeight = 12;
    static constexpr double kBandBelowBaseline = 3;
    static constexpr Color kDefaultStripe = rgb(216, 216, 216);

    enum class Band : std::uint8_t { None, White, Stripe };

    ReportPdf();
    ~ReportPdf();
    ReportPdf(const ReportPdf&) = delete;
    ReportPdf& operator=(const ReportPdf&) = delete;

    void setStripeColor(Color c) { stripe_ = c; }
    // Starts a page; the rows that follow go on it.
    void addPage(bool portrait);
    // The next row of the current page (a page is started in landscape when none is).
    void row(std::string_view serverText, Band band);
    int pageCount() const { return pages_; }
    // Writes the document to the file (created or emptied). Throws std::runtime_error.
    void save(const std::filesystem::path& file);
    // The document's bytes.
    std::string bytes();

    // The server text as the font shows it: control characters become blanks, the five bytes
    // Windows-1252 leaves undefined become "?", a NUL ends nothing.
    static std::string pdfText(std::string_view serverText);
    static char mapByte(char serverByte);

private:
    struct Row {
        std::uint32_t offset;
        std::uint32_t length;
        Band band;
    };
    void flush();
    void check(const char* what);

    HeapTrimPause heapPause_; // held from before the document until after it is freed
    void* doc_ = nullptr;     // HPDF_Doc
    void* font_ = nullptr;    // HPDF_Font
    unsigned long error_ = 0;
    unsigned long errorDetail_ = 0;
    bool pageOpen_ = false;
    bool portrait_ = false;
    int pages_ = 0;
    Color stripe_ = kDefaultStripe;
    // The rows of the page being built: bands go down first, then the text in one text object.
    std::vector<Row> rows_;
    std::string text_;

    friend struct ReportPdfErrors;
};

} // namespace rr::localprint
