// Texts the code completes at run time (counts, periods, identifiers) are templates: the text of a
// hidden label of a window, read through the text table so that the language texts translate
// them too, with the placeholder "&parm", or the two placeholders "&parm1" and "&parm2", replaced
// by the values wherever they stand (case-sensitive).
#pragma once

#include <string>
#include <string_view>

namespace rr::texts {

std::string fillTemplate(std::string_view templateText, std::string_view value);
std::string fillTemplate(std::string_view templateText, std::string_view value1, std::string_view value2);

} // namespace rr::texts
