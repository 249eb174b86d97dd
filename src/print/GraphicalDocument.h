// A document of drawn pages on a printer. Drawing goes through the page canvas; end() prints the
// pages, abort() discards them. Throws PrintFailure when the printer refuses the document.
#pragma once

#include "print/PageDocument.h"

namespace rr::print {

class GraphicalDocument : public PageDocument {
public:
    virtual void end() = 0;
    virtual void abort() = 0;
};

} // namespace rr::print
