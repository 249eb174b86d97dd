// The printer document of one graphical print attempt as the renderer sees it: the canvas of the
// current page, a page break, the resolution and the page size in device pixels.
#pragma once

#include <optional>

#include "print/Canvas.h"

namespace rr::print {

struct PageSize {
    int width = 0; // device pixels of the printable area
    int height = 0;
};

class PageDocument {
public:
    virtual ~PageDocument() = default;
    virtual Canvas& canvas() = 0;
    // Starts the next page; its canvas is blank. The canvas settings (font, pen, brush) carry over.
    virtual void newPage() = 0;
    virtual int dpiX() const = 0;
    virtual int dpiY() const = 0;
    // Empty when the printer cannot tell its page size.
    virtual std::optional<PageSize> pageSize() const = 0;
};

} // namespace rr::print
