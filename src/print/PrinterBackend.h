// The printers of the machine as the print worker uses them: the list of printer names, raw
// documents for label and line printers, and documents of drawn pages. The program uses CUPS or an
// output folder; tests use a fake. Called from the print worker's thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/GraphicalDocument.h"
#include "print/RawDocument.h"

namespace rr::print {

class PrinterBackend {
public:
    virtual ~PrinterBackend() = default;

    // The names of the printers now; throws PrintFailure when the list cannot be read. Also asked on
    // the user-interface thread for the server's printer report: it keeps no state of its own.
    virtual std::vector<std::string> printers() = 0;
    // Opens a document on the named printer (a name of printers()). Throws PrintFailure.
    virtual std::unique_ptr<RawDocument> beginRaw(const std::string& printer, const std::string& title) = 0;
    virtual std::unique_ptr<GraphicalDocument> beginPages(const std::string& printer,
                                                          const std::string& title, bool landscape) = 0;
    // True when every name is a printer (an output folder takes any name): a name that is not in
    // printers() is then used as it stands.
    virtual bool acceptsAnyPrinter() const { return false; }
    // False while the named printer is stopped or refuses jobs.
    virtual bool ready(const std::string& /*printer*/) { return true; }
    // What the status line says about the backend ("CUPS on localhost", "files in /tmp/out").
    virtual std::string description() const = 0;
};

} // namespace rr::print
