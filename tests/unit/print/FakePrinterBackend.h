// Printers for the worker's tests: a list of names, raw documents recorded with their bytes, and
// page documents on the recording canvas. Failures are switched on by the test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "RecordingCanvas.h"
#include "print/PrintFailure.h"
#include "print/PrinterBackend.h"

namespace rr::print::test {

// One entry per successful beginRaw call, in call order. bytes gathers every write that did not
// throw, and the returned document sets ended or aborted.
struct RawRecord {
    std::string printer, title, bytes;
    bool ended = false, aborted = false;
};

struct PagesRecord {
    std::string printer, title;
    bool landscape = false, ended = false, aborted = false;
    // Each record makes its own RecordingDocument. The shared pointer keeps that document in place
    // when pages grows and its records move.
    std::shared_ptr<RecordingDocument> doc = std::make_shared<RecordingDocument>();
};

class FakePrinterBackend final : public PrinterBackend {
public:
    // listCalls also counts failing calls, because it is raised before listFails is checked.
    std::vector<std::string> printers() override {
        ++listCalls;
        if (listFails) throw PrintFailure("no printer list");
        return names;
    }
    std::unique_ptr<RawDocument> beginRaw(const std::string& printer, const std::string& title) override {
        if (beginFails) throw PrintFailure("begin refused");
        raws.push_back(RawRecord{printer, title, {}});
        // The handle keeps the backend and an index rather than a pointer to the record, so a
        // later push_back that moves raws leaves it valid. The backend must outlive every handle.
        return std::make_unique<Raw>(*this, raws.size() - 1);
    }
    std::unique_ptr<GraphicalDocument> beginPages(const std::string& printer, const std::string& title,
                                                  bool landscape) override {
        if (beginFails) throw PrintFailure("begin refused");
        pages.push_back(PagesRecord{printer, title, landscape});
        return std::make_unique<Pages>(*this, pages.size() - 1);
    }
    std::string description() const override { return "fake"; }

    std::vector<std::string> names;
    bool listFails = false, beginFails = false;
    // The count runs across every raw document of this backend. With 1, the second write overall
    // throws, whichever document makes it, and later writes succeed again.
    int failWriteAt = -1; // the write call (from 0) that fails
    int writes = 0;
    int listCalls = 0;
    std::vector<RawRecord> raws;
    std::vector<PagesRecord> pages;

private:
    struct Raw final : RawDocument {
        Raw(FakePrinterBackend& b, std::size_t i) : b_(b), i_(i) {}
        void write(std::string_view bytes) override {
            // writes is raised even for the call that throws, and that call's bytes are never
            // appended.
            if (b_.writes++ == b_.failWriteAt) throw PrintFailure("write failed");
            b_.raws[i_].bytes += bytes;
        }
        void end() override { b_.raws[i_].ended = true; }
        void abort() override { b_.raws[i_].aborted = true; }
        FakePrinterBackend& b_;
        std::size_t i_;
    };
    struct Pages final : GraphicalDocument {
        Pages(FakePrinterBackend& b, std::size_t i) : b_(b), i_(i) {}
        Canvas& canvas() override { return b_.pages[i_].doc->canvas(); }
        void newPage() override { b_.pages[i_].doc->newPage(); }
        // 600 dpi with the 4950 x 7020 page below gives 8.25 x 11.7 inches.
        int dpiX() const override { return 600; }
        int dpiY() const override { return 600; }
        std::optional<PageSize> pageSize() const override { return PageSize{4950, 7020}; }
        void end() override { b_.pages[i_].ended = true; }
        void abort() override { b_.pages[i_].aborted = true; }
        FakePrinterBackend& b_;
        std::size_t i_;
    };
};

} // namespace rr::print::test
