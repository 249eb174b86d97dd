// The machine's CUPS queues: the printer list from the scheduler, raw jobs (label and line-printer
// data, byte for byte) and drawn pages rendered to PDF and sent to the queue as a PDF document.
// server "host:port" talks to that scheduler; empty: the one the CUPS client configuration names.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "print/PrinterBackend.h"

namespace rr::print {

class CupsPrinterBackend final : public PrinterBackend {
public:
    CupsPrinterBackend(std::string server, std::filesystem::path tempFolder);

    std::vector<std::string> printers() override;
    bool ready(const std::string& printer) override;
    std::unique_ptr<RawDocument> beginRaw(const std::string& printer, const std::string& title) override;
    std::unique_ptr<GraphicalDocument> beginPages(const std::string& printer, const std::string& title,
                                                  bool landscape) override;
    std::string description() const override;

    // Whether a scheduler answers at all.
    bool answers() const;
    // Sends a document to a queue as one job with the job options given (name, value); throws
    // PrintFailure.
    void sendJob(const std::string& printer, const std::string& title, const char* format,
                 std::string_view bytes,
                 const std::vector<std::pair<std::string, std::string>>& options = {}) const;

private:
    std::string server_;
    std::filesystem::path tempFolder_;
};

} // namespace rr::print
