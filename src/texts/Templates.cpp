/*
 * Fills text templates by replacing every occurrence of the placeholder "&parm", or of "&parm1"
 * and "&parm2", with the given values.
 */
#include "texts/Templates.h"

namespace rr::texts {

namespace {
void replaceAll(std::string& text, std::string_view placeholder, std::string_view value) {
    // The search resumes after the inserted value, so a value that contains the placeholder is not
    // replaced again; e.g. "&parm-&parm" with "x" gives "x-x".
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}
} // namespace

std::string fillTemplate(std::string_view templateText, std::string_view value) {
    std::string out(templateText);
    replaceAll(out, "&parm", value);
    return out;
}

std::string fillTemplate(std::string_view templateText, std::string_view value1, std::string_view value2) {
    std::string out(templateText);
    // &parm1 is replaced before &parm2, so any "&parm2" inside value1 is filled with value2 as
    // well.
    replaceAll(out, "&parm1", value1);
    replaceAll(out, "&parm2", value2);
    return out;
}

} // namespace rr::texts
