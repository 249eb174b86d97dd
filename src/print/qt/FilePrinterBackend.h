// Printers as folders: every printer name is a sub-folder of an output folder, a raw document its
// exact bytes in a ".prn" file, a document of pages a PDF file. For the demo, the tests and
// machines that print elsewhere. Printer names and order texts come from the server; each becomes
// one plain name (unsafe characters replaced) that never leaves the output folder, and a name that
// still breaks the rules of server-named files (a NUL, a control character) fails the print attempt.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "print/PrinterBackend.h"

namespace rr::print {

class FilePrinterBackend final : public PrinterBackend {
public:
    // printers empty: every name is a printer.
    explicit FilePrinterBackend(std::filesystem::path folder, std::vector<std::string> printers = {});

    std::vector<std::string> printers() override;
    std::unique_ptr<RawDocument> beginRaw(const std::string& printer, const std::string& title) override;
    std::unique_ptr<GraphicalDocument> beginPages(const std::string& printer, const std::string& title,
                                                  bool landscape) override;
    bool acceptsAnyPrinter() const override { return fixed_.empty(); }
    std::string description() const override;

    const std::filesystem::path& folder() const { return folder_; }
    // The folder of a printer name. Throws PrintFailure for a refused name.
    std::filesystem::path printerFolder(const std::string& printer) const;
    // A new file name in the printer's folder: title (made safe) + "-" + a running number + extension.
    // Throws PrintFailure for a refused name or when no free name is found.
    std::filesystem::path nextFile(const std::string& printer, const std::string& title,
                                   const char* extension);

private:
    std::filesystem::path folder_;
    std::vector<std::string> fixed_;
    std::atomic<int> counter_{0};
};

} // namespace rr::print
