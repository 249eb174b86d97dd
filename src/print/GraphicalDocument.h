// A document of drawn pages on a printer. Drawing goes through the page canvas; end() prints the
// pages, abort() discards them. Throws PrintFailure when the printer refuses the document.
#pragma once

#include <string>

#include "print/PageDocument.h"

namespace rr::print {

class GraphicalDocument : public PageDocument {
public:
    virtual void end() = 0;
    virtual void abort() = 0;
    // Where the ended document went when that is a file ("" for a printer).
    virtual std::string destination() const { return {}; }
};

} // namespace rr::print
