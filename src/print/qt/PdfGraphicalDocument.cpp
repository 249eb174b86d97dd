/*
 * Draws pages into a PDF file: the constructor configures the QPdfWriter (title, resolution,
 * zero-margin A4 layout), starts the painter on it and exposes a QPainterCanvas over that painter.
 * end and abort share the open_ flag, so only the first of them acts, and the destructor aborts a
 * document that was never ended.
 */
#include "print/qt/PdfGraphicalDocument.h"

#include <QPageLayout>
#include <QPageSize>

#include "print/PrintFailure.h"

namespace rr::print {

PdfGraphicalDocument::PdfGraphicalDocument(std::filesystem::path file, const std::string& title,
                                           bool landscape,
                                           std::function<void(const std::filesystem::path&)> onEnd)
    : file_(std::move(file)), onEnd_(std::move(onEnd)) {
    writer_ = std::make_unique<QPdfWriter>(QString::fromStdString(file_.string()));
    writer_->setTitle(QString::fromUtf8(title.c_str()));
    writer_->setCreator(QStringLiteral("riRoridi"));
    writer_->setResolution(kDpi);
    writer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0)));
    // When painting cannot start, any partly created file is removed before throwing.
    if (!painter_.begin(writer_.get())) {
        std::error_code ec;
        std::filesystem::remove(file_, ec);
        throw PrintFailure("cannot create " + file_.string());
    }
    open_ = true;
    canvas_ = std::make_unique<QPainterCanvas>(painter_);
}

PdfGraphicalDocument::~PdfGraphicalDocument() {
    if (open_) abort();
}

void PdfGraphicalDocument::newPage() {
    if (!writer_->newPage()) throw PrintFailure("cannot start a new page");
    // pages_ starts at 1, counting the page the writer opens itself.
    ++pages_;
}

std::optional<PageSize> PdfGraphicalDocument::pageSize() const {
    return PageSize{writer_->width(), writer_->height()};
}

// Order matters: the canvas referring to the painter goes first, painter end writes the PDF,
// releasing the writer closes the file, and only then is onEnd given it.
void PdfGraphicalDocument::end() {
    if (!open_) return;
    open_ = false;
    canvas_.reset();
    if (!painter_.end()) throw PrintFailure("cannot write " + file_.string());
    writer_.reset();
    if (onEnd_) onEnd_(file_);
}

void PdfGraphicalDocument::abort() {
    if (!open_) return;
    open_ = false;
    canvas_.reset();
    // The result is ignored, since the file is removed anyway.
    painter_.end();
    writer_.reset();
    std::error_code ec;
    std::filesystem::remove(file_, ec);
}

} // namespace rr::print
