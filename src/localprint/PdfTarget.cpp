/*
 * Builds PDF paths: the offered default in the home folder's Documents, and a typed name with
 * backslashes turned into slashes and runs of slashes merged into one.
 */
#include "localprint/PdfTarget.h"

namespace rr::localprint {

std::string PdfTarget::defaultName(const std::filesystem::path& home, std::string_view reportName) {
    std::string name(reportName);
    for (char& c : name)
        if (c == '/' || c == '\\' || c == '\0') c = '_';
    std::string folder = home.string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + "Documents/" + name + ".pdf";
}

std::string PdfTarget::fromTyped(std::string_view typed) {
    std::string s(typed);
    for (char& c : s)
        if (c == '\\') c = '/';
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        // A slash is dropped only when the last kept character is a slash, so any run collapses:
        // typed a\\b//c gives a/b/c.
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    return out;
}

} // namespace rr::localprint
