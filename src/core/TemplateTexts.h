// Texts the code completes at run time (counts, periods, identifiers) are templates: hidden labels
// of a window whose text the language texts and the company texts replace like any other. A
// feature reads a template's current text here and fills its "&parm" (or "&parm1" and "&parm2").
#pragma once

#include <string>
#include <string_view>

namespace rr::core {

class TemplateTexts {
public:
    virtual ~TemplateTexts() = default;
    // The current text of the label of that window; designText when the window or label is not open.
    virtual std::string templateText(std::string_view window, std::string_view label,
                                     std::string_view designText) = 0;
};

} // namespace rr::core
