// "SETCOMPTXT": new texts for the elements of one window, independent of the language.
// Command-text positions: 11-42 window name (padded), 43-46 number of elements; from 47 the
// elements one after the other: index (2 digits), name length n (2), element name (n), text
// length m (4), text (m, server character set). The index comes first and is 2 digits wide here,
// unlike the element line of the language file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rr::texts {

struct CompanyText {
    int index = 0;
    std::string element; // lower case
    std::string text;    // the interface's UTF-8
};

struct CompanyTexts {
    std::string window; // trimmed, lower case
    std::vector<CompanyText> texts;
    // A number field that is no number ends the message there; the texts before it stand.
    std::string problem;
};
CompanyTexts parseCompanyTexts(std::string_view commandText);

} // namespace rr::texts
