// Pages drawn into a PDF file with QPdfWriter: A4 at 600 dots per inch without margins, portrait or
// landscape. At its end the file is complete and handed on (kept in an output folder, or sent to a
// printer); an aborted document leaves no file. Needs a Qt Gui application (offscreen will do).
#pragma once

#include <QPainter>
#include <QPdfWriter>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/HeapTrimPause.h"
#include "print/GraphicalDocument.h"
#include "print/qt/QPainterCanvas.h"

namespace rr::print {

class PdfGraphicalDocument final : public GraphicalDocument {
public:
    static constexpr int kDpi = 600;

    // onEnd receives the finished file; it throws PrintFailure when it cannot use it.
    PdfGraphicalDocument(std::filesystem::path file, const std::string& title, bool landscape,
                         std::function<void(const std::filesystem::path&)> onEnd);
    ~PdfGraphicalDocument() override;

    Canvas& canvas() override { return *canvas_; }
    void newPage() override;
    int dpiX() const override { return kDpi; }
    int dpiY() const override { return kDpi; }
    std::optional<PageSize> pageSize() const override;
    void end() override;
    void abort() override;

    int pages() const { return pages_; }
    // The file the pages end in, when they are kept as a file.
    void setDestination(std::string file) { destination_ = std::move(file); }
    std::string destination() const override { return destination_; }

private:
    HeapTrimPause heapPause_; // held while the document is written (its streams are deflated)
    std::filesystem::path file_;
    std::function<void(const std::filesystem::path&)> onEnd_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    std::unique_ptr<QPainterCanvas> canvas_;
    bool open_ = false;
    int pages_ = 1;
    std::string destination_;
};

} // namespace rr::print
