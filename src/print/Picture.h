// A picture loaded from a file (PNG and the other formats the platform reads), drawn stretched on a
// canvas. The canvas implementation that loaded it knows its pixels.
#pragma once

namespace rr::print {

class Picture {
public:
    virtual ~Picture() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

} // namespace rr::print
