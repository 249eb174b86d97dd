// The open windows as the texts feature sees them: the interface reads their elements (names,
// classes, current texts) when texts are about to be applied, and shows the texts that changed.
#pragma once

#include <vector>

#include "texts/TextTable.h"

namespace rr::texts {

class TextWindows {
public:
    virtual ~TextWindows() = default;
    // Every window of the program, shown or hidden, with its elements in order.
    virtual std::vector<Window> openWindows() = 0;
    // The changes refer to the windows and elements of the last openWindows().
    virtual void apply(const std::vector<TextChange>& changes) = 0;
};

} // namespace rr::texts
