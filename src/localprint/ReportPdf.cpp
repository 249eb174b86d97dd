/*
 * Builds a PDF with libharu, which is loaded on first use. The rows of a page are buffered and
 * drawn only when the next page starts or the document is saved or read. The libharu error
 * callback records errors, and check turns them into std::runtime_error after each step. A page is
 * drawn as one white path and one stripe path behind the rows, then all of its text in a single
 * black text object.
 */
#include "localprint/ReportPdf.h"

#include <hpdf.h>

#include <fstream>
#include <stdexcept>

#include "common/SharedLibrary.h"

namespace rr::localprint {

struct ReportPdfErrors {
    // libharu passes back the pointer given to HPDF_New. Only the first error since the last check
    // is kept, so a follow-on error cannot hide its cause.
    static void HPDF_STDCALL handler(HPDF_STATUS error, HPDF_STATUS detail, void* user) {
        auto* self = static_cast<ReportPdf*>(user);
        if (self->error_ == 0) {
            self->error_ = error;
            self->errorDetail_ = detail;
        }
    }
};

namespace {

// clang-format off
#define RR_HPDF_FUNCTIONS(X) \
    X(HPDF_AddPage) \
    X(HPDF_Free) \
    X(HPDF_GetFont) \
    X(HPDF_GetStreamSize) \
    X(HPDF_New) \
    X(HPDF_Page_BeginText) \
    X(HPDF_Page_EndText) \
    X(HPDF_Page_Fill) \
    X(HPDF_Page_Rectangle) \
    X(HPDF_Page_SetFontAndSize) \
    X(HPDF_Page_SetHeight) \
    X(HPDF_Page_SetRGBFill) \
    X(HPDF_Page_SetWidth) \
    X(HPDF_Page_TextOut) \
    X(HPDF_ReadFromStream) \
    X(HPDF_ResetStream) \
    X(HPDF_SaveToFile) \
    X(HPDF_SaveToStream) \
    X(HPDF_SetCompressionMode)
// clang-format on

// libharu is opened when the first PDF is written, not at the program's start.
RR_LIBRARY_API(HpdfApi, hpdfLibrary, RR_HPDF_LIBRARY, RR_HPDF_FUNCTIONS)

const HpdfApi& hpdf() {
    const auto& loaded = hpdfLibrary();
    // Throws with the loader's reason when no API could be loaded.
    if (!loaded.api) throw std::runtime_error("PDF files cannot be written: " + loaded.error);
    return *loaded.api;
}

HPDF_Doc doc(void* d) {
    return static_cast<HPDF_Doc>(d);
}

HPDF_REAL unit(unsigned v) {
    // Scales a 0..255 channel to libharu's 0..1 range: 216 gives about 0.847.
    return static_cast<HPDF_REAL>(v) / 255.0f;
}

} // namespace

ReportPdf::ReportPdf() {
    const HpdfApi& h = hpdf();
    doc_ = h.HPDF_New(&ReportPdfErrors::handler, this);
    if (doc_ == nullptr) throw std::runtime_error("PDF document could not be created");
    h.HPDF_SetCompressionMode(doc(doc_), HPDF_COMP_ALL);
    font_ = h.HPDF_GetFont(doc(doc_), "Courier", "WinAnsiEncoding");
    // The font lookup reports failure only through the callback, so it is checked before any page
    // uses font_.
    check("font Courier");
}

ReportPdf::~ReportPdf() {
    const HpdfApi& h = hpdf();
    h.HPDF_Free(doc(doc_));
}

void ReportPdf::check(const char* what) {
    if (error_ == 0) return;
    char code[64];
    std::snprintf(code, sizeof code, " (libharu error 0x%04lX, %lu)", error_, errorDetail_);
    // error_ is cleared before throwing, so a caller that catches and goes on sees only new
    // errors.
    error_ = 0;
    throw std::runtime_error(std::string("PDF: ") + what + code);
}

char ReportPdf::mapByte(char ch) {
    const auto u = static_cast<unsigned char>(ch);
    // NUL is among the control bytes, so a mapped row holds no NUL of its own. The terminator
    // row() appends is then the only one the writer sees.
    if (u < 0x20 || u == 0x7F) return ' ';
    if (u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D) return '?';
    return ch;
}

std::string ReportPdf::pdfText(std::string_view serverText) {
    std::string out(serverText);
    for (char& ch : out)
        ch = mapByte(ch);
    return out;
}

void ReportPdf::addPage(bool portrait) {
    // The previous page's rows are drawn first, because rows_ belongs to the open page only. The
    // new orientation is taken after that flush.
    flush();
    portrait_ = portrait;
    pageOpen_ = true;
    ++pages_;
}

void ReportPdf::row(std::string_view serverText, Band band) {
    if (!pageOpen_) addPage(false);
    // Kept mapped and NUL-terminated, as the writer takes it.
    const auto offset = static_cast<std::uint32_t>(text_.size());
    text_.append(serverText);
    for (std::size_t i = offset; i < text_.size(); ++i)
        text_[i] = mapByte(text_[i]);
    text_.push_back('\0');
    rows_.push_back(Row{offset, static_cast<std::uint32_t>(serverText.size()), band});
}

void ReportPdf::flush() {
    const HpdfApi& h = hpdf();
    // With no open page it adds nothing, so a second save, or bytes after save, adds no empty
    // page.
    if (!pageOpen_) return;
    pageOpen_ = false;
    HPDF_Page page = h.HPDF_AddPage(doc(doc_));
    check("new page");
    // Portrait gives 595 x 842 and landscape 842 x 595. top is the height minus 20, so 575 on
    // landscape.
    const HPDF_REAL width = static_cast<HPDF_REAL>(portrait_ ? kShortSide : kLongSide);
    const HPDF_REAL height = static_cast<HPDF_REAL>(portrait_ ? kLongSide : kShortSide);
    h.HPDF_Page_SetWidth(page, width);
    h.HPDF_Page_SetHeight(page, height);
    const double top = height - kFirstBaselineGap;

    // The bands of one colour make one path.
    for (const Band b : {Band::White, Band::Stripe}) {
        bool any = false;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i].band != b) continue;
            if (!any) {
                if (b == Band::White)
                    h.HPDF_Page_SetRGBFill(page, 1, 1, 1);
                else
                    h.HPDF_Page_SetRGBFill(page, unit(red(stripe_)), unit(green(stripe_)),
                                           unit(blue(stripe_)));
                any = true;
            }
            // A row's position comes from its index, so empty rows still take their 12 points. Row
            // 2 on landscape has its baseline at 575 - 24 = 551, and its band covers 548 to 560.
            const double baseline = top - kRowPitch * static_cast<double>(i);
            h.HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(kBandX),
                                  static_cast<HPDF_REAL>(baseline - kBandBelowBaseline),
                                  static_cast<HPDF_REAL>(kBandWidth), static_cast<HPDF_REAL>(kBandHeight));
        }
        // One fill per colour paints all bands of that colour at once. Rows with Band::None get no
        // rectangle.
        if (any) h.HPDF_Page_Fill(page);
    }
    // Reset to black because the text is painted with the fill colour.
    h.HPDF_Page_SetRGBFill(page, 0, 0, 0);

    h.HPDF_Page_BeginText(page);
    h.HPDF_Page_SetFontAndSize(page, static_cast<HPDF_Font>(font_), static_cast<HPDF_REAL>(kFontSize));
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& r = rows_[i];
        // Empty rows are skipped in the text object but keep their place through the index.
        if (r.length == 0) continue;
        const double baseline = top - kRowPitch * static_cast<double>(i);
        h.HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(kTextX), static_cast<HPDF_REAL>(baseline),
                            text_.data() + r.offset);
    }
    h.HPDF_Page_EndText(page);
    // One check covers every drawing call of the page. The rows are cleared only when it passes.
    check("page");
    rows_.clear();
    text_.clear();
}

std::string ReportPdf::bytes() {
    const HpdfApi& h = hpdf();
    flush();
    // The document goes to libharu's memory stream first, then is read back whole into a buffer of
    // the stream's size.
    h.HPDF_SaveToStream(doc(doc_));
    check("save");
    std::string out;
    out.resize(h.HPDF_GetStreamSize(doc(doc_)));
    h.HPDF_ResetStream(doc(doc_));
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(out.size());
    h.HPDF_ReadFromStream(doc(doc_), reinterpret_cast<HPDF_BYTE*>(out.data()), &size);
    if (error_ == HPDF_STREAM_EOF) error_ = 0; // the whole stream was read
    check("read");
    // size now holds the number of bytes actually read.
    out.resize(size);
    return out;
}

void ReportPdf::save(const std::filesystem::path& file) {
    const HpdfApi& h = hpdf();
    flush();
    h.HPDF_SaveToFile(doc(doc_), file.c_str());
    // A failed save may leave a partial file, so it is removed before the error is thrown. A
    // failure to remove it is swallowed through ec.
    if (error_ != 0) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
    check(("save " + file.string()).c_str());
}

} // namespace rr::localprint
