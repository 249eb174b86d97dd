// A document of raw bytes on a printer: label-printer data and line-printer text go to the printer
// exactly as written. Every operation throws PrintFailure when it fails.
#pragma once

#include <string>
#include <string_view>

namespace rr::print {

class RawDocument {
public:
    virtual ~RawDocument() = default;
    virtual void write(std::string_view bytes) = 0;
    // The document goes to the printer.
    virtual void end() = 0;
    // Nothing of the document is printed.
    virtual void abort() = 0;
    // Where the ended document went when that is a file ("" for a printer).
    virtual std::string destination() const { return {}; }
};

} // namespace rr::print
