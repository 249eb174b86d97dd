// The file a PDF of the viewer's pages goes to.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace rr::localprint {

class PdfTarget {
public:
    // The name the window offers: the user's Documents folder and the report's name with ".pdf".
    // The report's name comes from the server: a "/" or "\" in it becomes "_", so that the name
    // stays in that folder.
    static std::string defaultName(const std::filesystem::path& home, std::string_view reportName);
    // The typed name as a path: every "\" becomes "/", then every "//" becomes "/".
    static std::string fromTyped(std::string_view typed);
};

} // namespace rr::localprint
